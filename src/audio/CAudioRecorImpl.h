#pragma once
// The process-wide entry to sound capture: the window that receives the
// spectra (copy-data kind 1) and the start and stop commands. A call with a
// tag other than kTag does nothing.
#include <cstdint>
#include <mutex>

#include "ui/WindowHandle.h"

namespace audio {

class CAudioManager;

class CAudioRecorImpl {
 public:
  static constexpr int kTag = 0x4D55;  // shared by the main window and the recorder
  enum Command : uint16_t { kSetTarget = 0, kStart = 1, kStop = 2 };
  // Copy-data kinds sent to the target window.
  static constexpr int kCopySpectrum = 1;
  static constexpr int kCopyStopping = 3;
  static constexpr int kCopyStarting = 4;
  static constexpr int kSpectrumBytes = 2000;

  static CAudioRecorImpl& Instance();
  // A recorder over another manager (tests).
  explicit CAudioRecorImpl(CAudioManager& manager);

  void Control(int tag, uint16_t command, std::intptr_t value);
  ui::HWND Target() const;

 private:
  void SendCopyData(int kind, const int32_t* spectrum);

  CAudioManager& m_manager;
  mutable std::mutex m_mutex;
  ui::HWND m_target = 0;
};

}  // namespace audio

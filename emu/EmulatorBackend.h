/*
 * Adapts an Emulator to the platform::hid::Backend interface so HID code can enumerate and open
 * emulated devices. The backend shares ownership of the emulator, and GetEmulator hands it out for
 * direct control.
 */
#pragma once
// platform::hid backend over an Emulator.
#include <memory>

#include "platform/hid/HidBackend.h"

namespace emu {

class Emulator;

class EmulatorBackend : public platform::hid::Backend {
 public:
  explicit EmulatorBackend(std::shared_ptr<Emulator> emulator);
  std::vector<std::string> Enumerate() override;
  std::unique_ptr<platform::hid::Connection> Open(const std::string& path, bool read, bool write, bool exclusive,
                                                  platform::hid::OpenStatus* status) override;
  Emulator& GetEmulator() const { return *m_emulator; }

 private:
  std::shared_ptr<Emulator> m_emulator;
};

}  // namespace emu

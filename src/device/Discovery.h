#pragma once
// The discovery thread's body: finds supported interfaces as they come and
// go and reports them, synchronously, to whoever owns the working table.
#include <array>
#include <functional>
#include <string>

#include "device/HidDevice.h"
#include "device/InterfaceTable.h"
#include "platform/WorkerThread.h"

namespace device {

class Discovery {
 public:
  using Table = std::array<InterfaceRecord, kInterfaceCount>;
  struct Callbacks {
    std::function<void(int row)> arrival;  // called before the pass goes on
    std::function<void(int row)> removal;
    std::function<void()> firstPassDone;
    // A supported interface that this user may not open (reported once per path).
    std::function<void(const std::string& path)> permissionDenied;
  };

  static constexpr int kPassIntervalMs = 100;

  Discovery(Table& working, Callbacks callbacks);

  // The thread body: passes every 100 ms until the stop event is set or an
  // enumeration fails.
  void Run(const platform::ThreadParam& param);
  // One pass; false when the enumeration failed (the thread then ends).
  bool Pass();
  int PassCount() const { return m_passes; }

 private:
  bool AnyRowFree() const;
  bool RowFreeFor(uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col) const;
  void ProbePresentRows();

  Table& m_table;
  Callbacks m_callbacks;
  HidDevice m_record;
  int m_passes = 0;
  std::vector<std::string> m_deniedReported;
};

}  // namespace device

#pragma once
// Input reports waiting for one opened collection. Readers block on a
// condition variable until a report is due, the time-out passes, the handle is
// cancelled or the device goes away.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace emu {

class ReportQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // Like the system's per-handle input buffer: the oldest report goes when full.
  static constexpr size_t kCapacity = 64;

  void Push(const uint8_t* data, size_t length, Clock::time_point due);
  // Byte count, 0 on time-out or cancel, -1 when the device is gone.
  // timeoutMs < 0 waits without limit.
  int Pop(uint8_t* buffer, size_t length, int timeoutMs);
  // Sticky: every later Pop returns 0 at once.
  void Cancel();
  void MarkGone();
  bool IsCancelled() const;
  bool IsGone() const;

 private:
  struct Pending {
    std::vector<uint8_t> bytes;
    Clock::time_point due;
  };
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Pending> m_reports;
  bool m_cancelled = false;
  bool m_gone = false;
};

}  // namespace emu

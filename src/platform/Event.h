#pragma once
// A waitable flag, manual- or auto-reset, used as the stop event of worker
// threads and wherever one thread must wake another.
#include <condition_variable>
#include <mutex>

namespace platform {

class Event {
 public:
  explicit Event(bool manualReset = true, bool initialState = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits up to timeoutMs (negative: without limit). True when signalled;
  // an auto-reset event is consumed by the waiter that sees it.
  bool Wait(int timeoutMs);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_manualReset;
  bool m_signalled;
};

}  // namespace platform

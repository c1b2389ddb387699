/*
 * A mutex-guarded flag with a condition variable: Set raises it and wakes every waiter, Reset
 * lowers it, and Wait blocks until it is raised.
 */
#include "platform/Event.h"

#include <chrono>

namespace platform {

Event::Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}

void Event::Set() {
  {
    std::lock_guard lock(m_mutex);
    m_signalled = true;
  }
  m_cond.notify_all();
}

void Event::Reset() {
  std::lock_guard lock(m_mutex);
  m_signalled = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(m_mutex);
  return m_signalled;
}

bool Event::Wait(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  auto ready = [this] { return m_signalled; };
  if (timeoutMs < 0) {
    m_cond.wait(lock, ready);
  } else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return false;
  }
  // Clearing under the same lock means only one waiter of an auto-reset event returns true per
  // Set; the others see the flag down again and keep waiting.
  if (!m_manualReset) m_signalled = false;
  return true;
}

}  // namespace platform

/*
 * Reports are queued with a due time and handed to readers in push order. Push copies each report
 * in under the mutex. Pop waits on the condition variable until the front report is due, its
 * deadline passes, or Cancel or MarkGone sets a flag.
 */
#include "emu/ReportQueue.h"

#include <algorithm>
#include <cstring>

namespace emu {

void ReportQueue::Push(const uint8_t* data, size_t length, Clock::time_point due) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone) return;
    // At capacity the oldest report is dropped, so a slow reader sees the newest 64.
    if (m_reports.size() >= kCapacity) m_reports.pop_front();
    m_reports.push_back(Pending{std::vector<uint8_t>(data, data + length), due});
  }
  // The notify comes after the lock is released, so woken readers do not block at once on the
  // mutex.
  m_wake.notify_all();
}

int ReportQueue::Pop(uint8_t* buffer, size_t length, int timeoutMs) {
  const bool forever = timeoutMs < 0;
  // The deadline is fixed once, so spurious wake-ups do not stretch the time-out.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    // Cancel is checked before gone, so a cancelled handle returns 0 even after the device has
    // gone.
    if (m_cancelled) return 0;
    if (m_gone) return -1;
    const Clock::time_point now = Clock::now();
    // Only the front report's due time is checked, so an already-due report waits behind a front
    // that is not yet due.
    if (!m_reports.empty() && m_reports.front().due <= now) {
      const std::vector<uint8_t> bytes = std::move(m_reports.front().bytes);
      m_reports.pop_front();
      // A short buffer truncates the report. For example, an 8-byte buffer takes 8 of a 17-byte
      // report, and the other 9 bytes are lost.
      const size_t n = std::min(length, bytes.size());
      if (n != 0) std::memcpy(buffer, bytes.data(), n);
      return static_cast<int>(n);
    }
    if (!forever && now >= deadline) return 0;
    if (!m_reports.empty()) {
      // The wait ends at whichever comes first: the front becoming due or the deadline. The loop
      // then checks again.
      const Clock::time_point until = forever ? m_reports.front().due : std::min(deadline, m_reports.front().due);
      m_wake.wait_until(lock, until);
    } else if (forever) {
      m_wake.wait(lock);
    } else {
      m_wake.wait_until(lock, deadline);
    }
  }
}

void ReportQueue::Cancel() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
  }
  m_wake.notify_all();
}

void ReportQueue::MarkGone() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gone = true;
    // Pending reports are discarded, and any later Push returns without queuing.
    m_reports.clear();
  }
  m_wake.notify_all();
}

bool ReportQueue::IsCancelled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cancelled;
}

bool ReportQueue::IsGone() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_gone;
}

}  // namespace emu

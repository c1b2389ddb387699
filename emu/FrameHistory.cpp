/*
 * Reassembles lighting frames report by report. A report at offset 0 starts a fresh buffer, and
 * each later report must continue exactly where the last one ended. The report that fills the
 * buffer stores the frame with its arrival time, and the oldest frames are dropped beyond
 * kCapacity.
 */
#include "emu/FrameHistory.h"

#include <algorithm>

namespace emu {

void FrameHistory::Add(uint32_t offset, const uint8_t* data, size_t length, size_t frameLength, Clock::time_point at) {
  if (frameLength == 0) return;
  if (offset == 0) {
    if (m_inFrame) ++m_torn;  // a new frame began before the last one ended
    m_inFrame = true;
    m_next = 0;
    m_building.assign(frameLength, 0);
  }
  if (!m_inFrame) return;  // the middle of a frame whose start was never seen
  // For a 100-byte frame, reports of 60 then 40 bytes complete it. A report at 70 after the first
  // 60 tears it, and later reports are ignored until the next offset 0.
  if (offset != m_next || offset + length > frameLength) {
    ++m_torn;
    m_inFrame = false;
    return;
  }
  std::copy_n(data, length, m_building.begin() + static_cast<std::ptrdiff_t>(offset));
  m_next = offset + length;
  if (m_next < frameLength) return;
  m_inFrame = false;
  ++m_complete;
  Frame f;
  f.steadyUs = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  f.bytes = m_building;
  m_frames.push_back(std::move(f));
  while (m_frames.size() > kCapacity) m_frames.pop_front();
}

// m_building and m_next are left as they are; the next frame start resets them.
void FrameHistory::Clear() {
  m_frames.clear();
  m_inFrame = false;
  m_complete = 0;
  m_torn = 0;
}

// Returns the newest n frames, still in oldest-first order.
std::vector<FrameHistory::Frame> FrameHistory::Last(size_t count) const {
  const size_t n = std::min(count, m_frames.size());
  return {m_frames.end() - static_cast<std::ptrdiff_t>(n), m_frames.end()};
}

}  // namespace emu

#pragma once
// Counts advances of the millisecond tick counter, the clock the lighting
// threads pace their effects by: a reading that moved by more than 1 ms from
// the last counted one counts once and becomes the new reference. The threads
// hand it the readings; tests hand it numbers.
#include <cstdint>

namespace device {

class TickCounter {
 public:
  // Returns true when this reading was counted.
  bool Advance(uint32_t nowMs) {
    if (nowMs - m_lastMs <= 1) return false;  // unsigned, so a wrapping counter still counts
    m_lastMs = nowMs;
    ++m_count;
    return true;
  }

  int Count() const { return m_count; }
  void Reset() { m_count = 0; }

  // True when the count has reached the threshold; the count then starts again.
  bool Reached(int threshold) {
    if (m_count < threshold) return false;
    m_count = 0;
    return true;
  }

 private:
  uint32_t m_lastMs = 0;
  int m_count = 0;
};

}  // namespace device

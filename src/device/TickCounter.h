#pragma once
// Counts advances of the millisecond tick counter, the clock the lighting
// threads pace their effects by: a reading that moved by more than 1 ms from
// the last counted one counts once and becomes the new reference. The threads
// hand it the readings; tests hand it numbers.
#include <chrono>
#include <cstdint>

namespace device {

// The system tick clock the effect speeds were made for moves in steps of
// 1/64 s. Every lighting thread reads this one, so an effect keeps its pace on
// a machine whose clock moves every millisecond (there the counting rule would
// count every other millisecond and run effects about 7.5 times too fast).
inline constexpr uint32_t kTicksPerSecond = 64;

// A millisecond reading truncated to the last whole tick (15 or 16 ms apart).
constexpr uint32_t QuantiseToTick(uint64_t realMs) {
  return static_cast<uint32_t>(realMs * kTicksPerSecond / 1000 * 1000 / kTicksPerSecond);
}

// Steady milliseconds, for what keeps real time (flash periods, step durations).
inline uint32_t RealMs() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The shared tick clock, in milliseconds.
inline uint32_t SystemTickMs() {
  return QuantiseToTick(static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count()));
}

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

  // A generator pass is due when this reading was counted and the count has
  // reached the threshold (which then starts again). Threshold 0 or 1 is every
  // tick, never more often than the clock moves.
  bool Due(uint32_t nowMs, int threshold) { return Advance(nowMs) && Reached(threshold); }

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

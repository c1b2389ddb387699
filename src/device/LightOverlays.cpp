/*
 * Replace stores a truncated copy of a profile's list with fresh state. Each Apply first runs
 * every entry's flash clock, then rewrites LED i from entry i, mode by mode. Both take the one
 * lock, so a list replaced mid-pass waits for that pass to end.
 */
#include "device/LightOverlays.h"

#include <algorithm>

#include "device/EffectTables.h"

namespace device {

void LightOverlays::Replace(const std::vector<LightListEntry>& entries, size_t limit) {
  std::lock_guard lock(m_mutex);
  // A list of 200 entries with the default limit of 170 keeps its first 170, and each kept entry
  // restarts at hue 0 and phase 0.
  m_entries.assign(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), limit)));
  m_state.assign(m_entries.size(), State{});
}

size_t LightOverlays::Size() const {
  std::lock_guard lock(m_mutex);
  return m_entries.size();
}

bool LightOverlays::Acts(const LightListEntry& e) {
  switch (e.LEDREGMode) {
    case kBreathing:
    case kColourCycle:
      return e.valid != 0;
    case kStatic:
    case kFlash:
    case kOff:
      return true;
    default:
      return false;
  }
}

Rgb LightOverlays::ColourOf(const LightListEntry& e, const State& s) const {
  return e.LEDMultiColor ? WheelColor(s.hue) : Rgb{e.red, e.green, e.blue};
}

void LightOverlays::Apply(std::span<LedColor> leds, uint32_t nowMs) {
  std::lock_guard lock(m_mutex);
  const size_t n = std::min(m_entries.size(), leds.size());
  // Every entry's flash clock runs, whatever its mode.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    State& s = m_state[i];
    // Unsigned subtraction keeps this right across a counter wrap. Entries beyond the LED list
    // still flip here.
    if (nowMs - s.flashTimeMs >= FlashPeriodMs(m_entries[i].LEDSpeed)) {
      s.flashOn = !s.flashOn;
      s.flashTimeMs = nowMs;
      // The hue jumps by 14 and restarts at 0, rather than keeping the remainder, once it would
      // pass the last wheel position.
      s.hue = static_cast<uint8_t>(s.hue + 14 > kWheelSize - 1 ? 0 : s.hue + 14);
    }
  }
  // Applied in the order breathing, static, colour cycle, flash, off.
  static constexpr uint8_t kOrder[] = {kBreathing, kStatic, kColourCycle, kFlash, kOff};
  for (uint8_t mode : kOrder) {
    for (size_t i = 0; i < n; ++i) {
      const LightListEntry& e = m_entries[i];
      // Each entry has one mode, so LED i is written at most once per pass. An entry that does not
      // act leaves its LED as the thread drew it.
      if (e.LEDREGMode != mode || !Acts(e)) continue;
      State& s = m_state[i];
      const uint8_t level = BrightnessLevel(e.LEDBrightness);
      switch (mode) {
        case kBreathing:
          s.phase += e.LEDSpeed + kBreathingBaseStep;
          if (s.phase >= kBreathingSteps) {
            s.phase = 0;
            ++s.hue;
            if (s.hue > kWheelSize) s.hue = kWheelSize - 1;
          }
          // The curve value scales the level: curve 128 at level 200 gives brightness 100.
          leds[i] = MakeLedColor(ColourOf(e, s), static_cast<uint8_t>(kBreathingCurve[s.phase] * level / 256));
          break;
        case kStatic:
          leds[i] = MakeLedColor({e.red, e.green, e.blue}, level);
          break;
        case kColourCycle:
          // This counts passes, not milliseconds: the hue moves one wheel position every
          // FlashPeriod(speed) passes.
          if (++s.counter >= FlashPeriod(e.LEDSpeed)) {
            s.counter = 0;
            s.hue = static_cast<uint8_t>(s.hue + 1 > kWheelSize - 1 ? 0 : s.hue + 1);
          }
          leds[i] = MakeLedColor(WheelColor(s.hue), level);
          break;
        case kFlash:
          leds[i] = s.flashOn ? MakeLedColor(ColourOf(e, s), level) : LedColor{};
          break;
        default:
          leds[i] = LedColor{};
          break;
      }
    }
  }
}

}  // namespace device

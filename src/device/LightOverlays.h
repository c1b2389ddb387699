#pragma once
// The per-key overlay pass: entry i of a profile's `LightList` replaces the
// colour of LED i after every pass of a lighting thread (breathing, static,
// flash, colour cycle or off), each entry with its own hue, phase and flash
// state. The list and its state sit behind one lock, taken for each pass and
// when the profile replaces the list.
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "device/LedColor.h"
#include "device/LightInfo.h"

namespace device {

class LightOverlays {
 public:
  enum Mode : uint8_t { kBreathing = 0, kStatic = 1, kFlash = 2, kColourCycle = 3, kOff = 4 };
  static constexpr int kBreathingBaseStep = 4;

  // Takes a new list (at most `limit` entries) and clears every entry's state.
  void Replace(const std::vector<LightListEntry>& entries, size_t limit = 170);
  size_t Size() const;

  // One pass over the LEDs; `nowMs` is real milliseconds (flash periods).
  // Entries beyond the LED list are skipped.
  void Apply(std::span<LedColor> leds, uint32_t nowMs);

  // Whether an entry acts: breathing and colour cycle only when marked valid.
  static bool Acts(const LightListEntry& e);

 private:
  struct State {
    uint8_t hue = 0;
    int phase = 0;
    int counter = 0;
    bool flashOn = false;
    uint32_t flashTimeMs = 0;
  };
  Rgb ColourOf(const LightListEntry& e, const State& s) const;

  mutable std::mutex m_mutex;
  std::vector<LightListEntry> m_entries;
  std::vector<State> m_state;
};

}  // namespace device

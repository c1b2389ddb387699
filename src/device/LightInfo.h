#pragma once
// The lighting records a device object keeps: the 14-byte light information
// record, the 9-byte music-rhythm record (held as three 32-bit words), the
// per-LED overlay entries and the custom effect steps.
#include <cstdint>

namespace device {

struct LightInfo {
  uint8_t SelectItem = 0;  // effect (mode) index
  uint8_t Light = 0;       // brightness level 0..5
  uint8_t Speed = 0;       // 0..4
  uint8_t Fx = 0;          // direction
  uint8_t MultiColor = 0;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t RunState[3] = {};  // run-time state, never stored
  uint8_t ZZCCLedMode = 0;
  uint8_t CustomGroup = 0;
  uint8_t OldLedmode = 0;

  friend bool operator==(const LightInfo&, const LightInfo&) = default;
};
static_assert(sizeof(LightInfo) == 14);

struct AudioLightInfo {
  uint32_t words[3] = {};  // nine bytes used

  friend bool operator==(const AudioLightInfo&, const AudioLightInfo&) = default;
};

// One per-LED overlay entry of `LightList`; `valid` is 0 for a null element.
struct LightListEntry {
  uint8_t LEDREGMode = 0;
  uint8_t LEDBrightness = 0;
  uint8_t LEDSpeed = 0;
  uint8_t LEDDirection = 0;
  uint8_t LEDMultiColor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t reserved[2] = {};
  uint8_t valid = 0;

  friend bool operator==(const LightListEntry&, const LightListEntry&) = default;
};
static_assert(sizeof(LightListEntry) == 11);

// One step of a custom light effect (".light" file).
struct LedEffectStep {
  uint8_t LEDREGMode = 0;
  uint8_t LEDBrightness = 0;
  uint8_t LEDSpeed = 0;
  uint8_t LEDDirection = 0;
  uint8_t LEDMultiColor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint32_t Time = 0;  // milliseconds
  uint32_t Cyle = 0;

  friend bool operator==(const LedEffectStep&, const LedEffectStep&) = default;
};

}  // namespace device

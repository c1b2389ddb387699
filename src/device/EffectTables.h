#pragma once
// The constant tables of the software lighting effects, shared by the preview
// steps of every device, the keyboard's lighting engine and synchronised lighting.
#include <array>
#include <cstdint>

#include "device/LedColor.h"

namespace device {

// By brightness level `Light` 0..5.
inline constexpr std::array<uint8_t, 6> kBrightnessLevels = {0, 51, 102, 153, 201, 255};

// By speed 0..5: flash periods in units of 200 ms, also the step intervals in counted ticks.
// Speed 5 has period 0, so its step runs every time.
inline constexpr std::array<uint8_t, 6> kFlashPeriods = {28, 23, 18, 13, 7, 0};
inline constexpr uint32_t kFlashPeriodUnitMs = 200;

inline constexpr std::array<Rgb, 4> kFourColors = {{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};

inline constexpr int kBreathingSteps = 128;
inline constexpr int kWheelSize = 192;  // the wheel has one more entry, equal to the first

namespace detail {

inline constexpr std::array<uint8_t, 64> kBreathingRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33,  36,
    39,  42,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129,
    134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

inline constexpr std::array<uint8_t, 32> kWheelRise = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                                       44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                                       140, 152, 164, 176, 188, 200, 213, 227, 241, 255};

inline constexpr std::array<uint8_t, 32> kWheelFall = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                                       114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                                       29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

constexpr std::array<uint8_t, kBreathingSteps> MakeBreathingCurve() {
  std::array<uint8_t, kBreathingSteps> curve{};
  for (size_t i = 0; i < 64; ++i) {
    curve[i] = kBreathingRise[i];
    curve[127 - i] = kBreathingRise[i];
  }
  return curve;
}

constexpr std::array<Rgb, kWheelSize + 1> MakeColorWheel() {
  std::array<Rgb, kWheelSize + 1> wheel{};
  for (size_t k = 0; k < 32; ++k) {
    const uint8_t up = kWheelRise[k];
    const uint8_t down = kWheelFall[k];
    wheel[k] = {255, up, 0};
    wheel[32 + k] = {down, 255, 0};
    wheel[64 + k] = {0, 255, up};
    wheel[96 + k] = {0, down, 255};
    wheel[128 + k] = {up, 0, 255};
    wheel[160 + k] = {255, 0, down};
  }
  wheel[kWheelSize] = wheel[0];
  return wheel;
}

}  // namespace detail

// 64 rising values, then the same in reverse.
inline constexpr std::array<uint8_t, kBreathingSteps> kBreathingCurve = detail::MakeBreathingCurve();

// Six segments of 32: red to yellow, to green, to cyan, to blue, to magenta, back to red.
inline constexpr std::array<Rgb, kWheelSize + 1> kColorWheel = detail::MakeColorWheel();

// 48 rising values, then the same in reverse: the pulse of the single-colour group wave.
inline constexpr int kPulseSteps = 96;
namespace detail {
inline constexpr std::array<uint8_t, 48> kPulseRise = {22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,
                                                       61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109,
                                                       114, 119, 124, 129, 134, 140, 146, 152, 158, 164, 170, 176,
                                                       182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
constexpr std::array<uint8_t, kPulseSteps> MakePulse() {
  std::array<uint8_t, kPulseSteps> pulse{};
  for (size_t i = 0; i < 48; ++i) {
    pulse[i] = kPulseRise[i];
    pulse[95 - i] = kPulseRise[i];
  }
  return pulse;
}
}  // namespace detail
inline constexpr std::array<uint8_t, kPulseSteps> kPulseTable = detail::MakePulse();

// Lookups for values that come from profile files or from another effect's state:
// a value beyond its table is kept inside it instead of reading past the end.

// Levels above 5 are full brightness.
constexpr uint8_t BrightnessLevel(int light) {
  return kBrightnessLevels[static_cast<size_t>(light < 0 ? 0 : light > 5 ? 5 : light)];
}

// Speeds above 5 are the fastest.
constexpr int FlashPeriod(int speed) {
  return kFlashPeriods[static_cast<size_t>(speed < 0 ? 0 : speed > 5 ? 5 : speed)];
}

constexpr uint32_t FlashPeriodMs(int speed) { return static_cast<uint32_t>(FlashPeriod(speed)) * kFlashPeriodUnitMs; }

// Indexes beyond 192 wrap around the wheel.
constexpr Rgb WheelColor(int index) {
  if (index < 0) index = 0;
  return kColorWheel[static_cast<size_t>(index <= kWheelSize ? index : index % kWheelSize)];
}

constexpr Rgb FourColor(int index) { return kFourColors[static_cast<size_t>(index < 0 ? 0 : index % 4)]; }

}  // namespace device

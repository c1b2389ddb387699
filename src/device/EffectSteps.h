#pragma once
// The software lighting effect steps. A step is a function of the effect
// parameters, its step state and (for the flashes) the millisecond tick count
// the caller read; it writes every entry of the LED colour list it is given.
// Threads only decide when to call a step, so tests can call them directly.
#include <cstdint>
#include <span>

#include "device/LedColor.h"

namespace device {

// The effect fields of the light information record (`LightInfo`).
struct EffectParams {
  uint8_t light = 5;       // brightness level 0..5
  uint8_t speed = 0;       // 0..4 (5 = fastest)
  uint8_t fx = 0;          // direction: not 0 = forward
  uint8_t multiColor = 0;  // not 0 = colours from the wheel
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;

  Rgb SetColour() const { return {red, green, blue}; }
};

// What a device keeps between steps.
struct EffectState {
  uint8_t phase = 0;
  uint8_t colorIndex = 0;
  bool flashOn = false;
  uint32_t flashTimeMs = 0;  // tick count of the last flip
};

// The 8-bit phase stepper. Forward: value + step, and 0 once that reaches the
// limit. Backward: value - step (wrapping below 0), and limit - step when the
// result is not below the limit. The result is always below the limit.
uint8_t Stepper(bool direction, int limit, int value, int step);

// Each step writes the same entry into every LED and returns it, so a caller
// that drives several devices (or none) can also use the value.
LedColor StepBreathing(EffectState& state, const EffectParams& params, std::span<LedColor> leds);
LedColor StepBreathingFourColors(EffectState& state, const EffectParams& params, std::span<LedColor> leds);
LedColor StepStatic(const EffectParams& params, std::span<LedColor> leds);
LedColor StepSpectrum(EffectState& state, const EffectParams& params, std::span<LedColor> leds);
LedColor StepFlash(EffectState& state, const EffectParams& params, uint32_t nowMs, std::span<LedColor> leds);
LedColor StepFlashFourColors(EffectState& state, const EffectParams& params, uint32_t nowMs, std::span<LedColor> leds);
LedColor StepOff(std::span<LedColor> leds);

// The seven steps by name, for the devices' effect-index tables.
enum class SoftwareStep { Breathing, BreathingFourColors, Static, Spectrum, Flash, FlashFourColors, Off };

LedColor RunStep(SoftwareStep step, EffectState& state, const EffectParams& params, uint32_t nowMs,
                 std::span<LedColor> leds);

}  // namespace device

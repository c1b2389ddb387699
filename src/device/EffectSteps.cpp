/*
 * Implements the software effect steps: each reads EffectParams, advances its EffectState and
 * fills the whole LED span with one colour, which it also returns. Breathing and Flash each share
 * one body for the wheel and four-colour variants, Stepper keeps phases inside a table's range,
 * and RunStep dispatches by SoftwareStep name. Flash is timed by the caller's millisecond tick;
 * the other steps advance once per call.
 */
#include "device/EffectSteps.h"

#include <algorithm>

#include "device/EffectTables.h"

namespace device {

namespace {

LedColor Fill(std::span<LedColor> leds, LedColor c) {
  std::fill(leds.begin(), leds.end(), c);
  return c;
}

// Integer scale by level/256, so level 255 turns 255 into 254 and level 0 gives dark.
uint8_t Scaled(uint8_t value, uint8_t level) { return static_cast<uint8_t>(value * level / 256); }

// The colour index and phase are shared with other steps, so a step may find
// a value from another table's range; it starts its own cycle over instead.
constexpr uint8_t kLastFourColor = 3;

// Wheel colour index: += 16, back to 0 past the wheel's last entry.
uint8_t NextWheelIndex(uint8_t index) {
  const int next = index + 16;
  // The test is > rather than >=, so index 192 (the wheel's extra entry) is reached: 176 goes to
  // 192, then 0.
  return static_cast<uint8_t>(next > kWheelSize ? 0 : next);
}

uint8_t NextFourColorIndex(uint8_t index) { return static_cast<uint8_t>(index >= kLastFourColor ? 0 : index + 1); }

LedColor Breathing(EffectState& state, const EffectParams& params, std::span<LedColor> leds, bool fourColors) {
  // A colour index left over from another table is reset, so each variant starts its own colour
  // cycle.
  if (fourColors && state.colorIndex > kLastFourColor) state.colorIndex = 0;
  if (!fourColors && state.colorIndex > kWheelSize) state.colorIndex = 0;
  state.phase = Stepper(params.fx != 0, kBreathingSteps, state.phase, 1);
  // The colour moves on only when the phase wraps to 0, that is once per full 128-step breath.
  if (state.phase == 0)
    state.colorIndex = fourColors ? NextFourColorIndex(state.colorIndex) : NextWheelIndex(state.colorIndex);
  Rgb colour = params.SetColour();
  if (fourColors)
    colour = FourColor(state.colorIndex);
  else if (params.multiColor)
    colour = WheelColor(state.colorIndex);
  // Brightness is the curve value at the phase scaled by the level: level 5 (255) and curve value
  // 128 give 127.
  return Fill(leds, MakeLedColor(colour, Scaled(kBreathingCurve[state.phase], BrightnessLevel(params.light))));
}

LedColor Flash(EffectState& state, const EffectParams& params, uint32_t nowMs, std::span<LedColor> leds,
               bool fourColors) {
  if (fourColors && state.phase > kLastFourColor) state.phase = 0;
  // Unsigned difference, so a tick count that wraps past 2^32 still flips.
  if (nowMs - state.flashTimeMs >= FlashPeriodMs(params.speed)) {
    // Each elapsed period flips on/off and also advances the colour, so the colour changes on
    // every flip, including the flip to dark.
    state.flashOn = !state.flashOn;
    state.flashTimeMs = nowMs;
    if (fourColors) {
      state.phase = NextFourColorIndex(state.phase);
    } else {
      const int next = state.phase + 16;
      // This step wraps at 192 itself, so wheel index 192 is not used here.
      state.phase = static_cast<uint8_t>(next >= kWheelSize ? 0 : next);
    }
  }
  // Off half of the flash: every LED is dark whatever the colour.
  if (!state.flashOn) return Fill(leds, LedColor{});
  Rgb colour = params.SetColour();
  if (fourColors)
    colour = FourColor(state.phase);
  else if (params.multiColor)
    colour = WheelColor(state.phase);
  return Fill(leds, MakeLedColor(colour, BrightnessLevel(params.light)));
}

}  // namespace

uint8_t Stepper(bool direction, int limit, int value, int step) {
  // Limits above 256 are cut to 256 because the result must fit in 8 bits; a limit of 0 always
  // yields 0.
  limit = std::clamp(limit, 0, 256);
  if (limit == 0) return 0;
  value &= 0xFF;
  step = std::clamp(step, 0, 255);
  if (direction) {
    const int next = value + step;
    return static_cast<uint8_t>(next >= limit ? 0 : next);
  }
  // Backward example: limit 128, value 0, step 1 gives 255, which is not below 128, so the result
  // is 127.
  const int next = (value - step) & 0xFF;
  if (next < limit) return static_cast<uint8_t>(next);
  // A step of 0 or one larger than the range would leave limit - step outside it.
  return static_cast<uint8_t>(step >= 1 && step <= limit ? limit - step : limit - 1);
}

LedColor StepBreathing(EffectState& state, const EffectParams& params, std::span<LedColor> leds) {
  return Breathing(state, params, leds, false);
}

LedColor StepBreathingFourColors(EffectState& state, const EffectParams& params, std::span<LedColor> leds) {
  return Breathing(state, params, leds, true);
}

LedColor StepStatic(const EffectParams& params, std::span<LedColor> leds) {
  return Fill(leds, MakeLedColor(params.SetColour(), BrightnessLevel(params.light)));
}

LedColor StepSpectrum(EffectState& state, const EffectParams& params, std::span<LedColor> leds) {
  state.phase = Stepper(params.fx != 0, kWheelSize, state.phase, 1);
  return Fill(leds, MakeLedColor(WheelColor(state.phase), BrightnessLevel(params.light)));
}

LedColor StepFlash(EffectState& state, const EffectParams& params, uint32_t nowMs, std::span<LedColor> leds) {
  return Flash(state, params, nowMs, leds, false);
}

LedColor StepFlashFourColors(EffectState& state, const EffectParams& params, uint32_t nowMs, std::span<LedColor> leds) {
  return Flash(state, params, nowMs, leds, true);
}

LedColor StepOff(std::span<LedColor> leds) { return Fill(leds, LedColor{}); }

LedColor RunStep(SoftwareStep step, EffectState& state, const EffectParams& params, uint32_t nowMs,
                 std::span<LedColor> leds) {
  switch (step) {
    case SoftwareStep::Breathing:
      return StepBreathing(state, params, leds);
    case SoftwareStep::BreathingFourColors:
      return StepBreathingFourColors(state, params, leds);
    case SoftwareStep::Static:
      return StepStatic(params, leds);
    case SoftwareStep::Spectrum:
      return StepSpectrum(state, params, leds);
    case SoftwareStep::Flash:
      return StepFlash(state, params, nowMs, leds);
    case SoftwareStep::FlashFourColors:
      return StepFlashFourColors(state, params, nowMs, leds);
    case SoftwareStep::Off:
      return StepOff(leds);
  }
  // Reached only for a SoftwareStep value outside the named ones, which shows dark.
  return StepOff(leds);
}

}  // namespace device

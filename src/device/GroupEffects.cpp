/*
 * Draws the group-based effects into an LED list. StepWave spreads wheel colours or a brightness
 * pulse across the groups, StepTrail marks and rotates a FadeRing and then paints the trail, and
 * StepReactive with TriggerReactive ramps each LED's own fade value up and down. Paint writes one
 * colour and brightness to every valid index of a group and skips the rest.
 */
#include "device/GroupEffects.h"

#include <algorithm>

#include "device/EffectTables.h"

namespace device {

namespace {
void Paint(std::span<LedColor> leds, const std::vector<int>& group, Rgb colour, int brightness) {
  for (int i : group)
    if (i >= 0 && static_cast<size_t>(i) < leds.size())
      leds[static_cast<size_t>(i)] = MakeLedColor(colour, static_cast<uint8_t>(brightness));
}
}  // namespace

void GroupEffects::StepWave(EffectState& state, const EffectParams& params, const LedGroups& groups,
                            std::span<LedColor> leds, const WaveShape& shape) {
  const int level = BrightnessLevel(params.light);
  const bool direction = params.fx != 0;
  if (params.multiColor) {
    state.phase = Stepper(direction, kWheelSize, state.phase, 1);
    // Group 0 starts one wheel entry past the phase (phase 191 gives entry 0), and each next group
    // adds wheelSpacing modulo 192.
    int w = (state.phase + 1) % kWheelSize;
    for (const auto& g : groups) {
      Paint(leds, g, WheelColor(w), level);
      w = (w + shape.wheelSpacing) % kWheelSize;
    }
    return;
  }
  state.phase = Stepper(direction, kPulseSteps, state.phase, shape.pulseStep);
  int w = (state.phase + shape.pulseOffset) % kPulseSteps;
  for (const auto& g : groups) {
    // Single colour keeps the set colour and scales the level by the pulse entry: level 255 and
    // pulse 128 give brightness 127.
    Paint(leds, g, params.SetColour(), level * kPulseTable[static_cast<size_t>(w)] / 256);
    w = (w + shape.pulseSpacing) % kPulseSteps;
  }
}

void GroupEffects::StepTrail(EffectState& state, FadeRing& ring, int effectIndex, const EffectParams& params,
                             const LedGroups& groups, std::span<LedColor> leds) {
  const bool direction = params.fx != 0;
  state.phase = Stepper(direction, kWheelSize, state.phase, 1);
  // Keys are marked from the ring before it rotates, then every group fades one step in
  // PaintTrail.
  ring.MarkFade();
  ring.RotateRing(direction);
  PaintTrail(state, ring, effectIndex, params, groups, leds);
}

void GroupEffects::PaintTrail(EffectState& state, FadeRing& ring, int effectIndex, const EffectParams& params,
                              const LedGroups& groups, std::span<LedColor> leds) {
  const int level = BrightnessLevel(params.light);
  const bool direction = params.fx != 0;
  const int count = static_cast<int>(groups.size());
  for (int g = 0; g < count; ++g) {
    // Group g uses fade key g, so the ring's key indexes double as group indexes.
    const uint8_t fade = ring.FadeStep(g, effectIndex);
    const auto& group = groups[static_cast<size_t>(g)];
    Rgb colour = params.SetColour();
    if (params.multiColor) {
      // The phase moves 12 further for every group painted, so in multi-colour mode one step
      // advances it by 1 plus 12 times the group count, wrapping at 256.
      state.phase = static_cast<uint8_t>(state.phase + kTrailColourStep);
      const int w = state.phase >= kWheelSize ? state.phase - kWheelSize : state.phase;
      // The head keeps the colour the group already shows; the rest take the wheel's.
      const int head = direction ? 0 : count - 1;
      const int first = group.empty() ? -1 : group.front();
      // The test reads the head key's fade, not group g's, and the copied colour comes from the
      // group's first LED.
      if (ring.Fade(head) != 0 && first >= 0 && static_cast<size_t>(first) < leds.size()) {
        const LedColor& c = leds[static_cast<size_t>(first)];
        colour = {c.red, c.green, c.blue};
      } else {
        colour = WheelColor(w);
      }
    }
    Paint(leds, group, colour, level * fade / 256);
  }
}

void GroupEffects::StepReactive(std::span<ReactiveLed> reactive, const EffectParams& params,
                                std::span<LedColor> leds) {
  const int level = BrightnessLevel(params.light);
  const size_t n = std::min(reactive.size(), leds.size());
  for (size_t i = 0; i < n; ++i) {
    ReactiveLed& r = reactive[i];
    if (r.state == 1) {
      // Rising adds 15 per step, capped at 255, then the LED switches to falling; falling stops at
      // 0 but stays in state 2.
      r.value = static_cast<uint8_t>(std::min(255, r.value + kReactiveStep));
      if (r.value == 255) r.state = 2;
    } else if (r.state == 2) {
      r.value = static_cast<uint8_t>(std::max(0, r.value - kReactiveStep));
    }
    const Rgb colour = params.multiColor ? WheelColor(r.colour) : params.SetColour();
    leds[i] = MakeLedColor(colour, static_cast<uint8_t>(level * r.value / 256));
  }
}

void GroupEffects::TriggerReactive(std::span<ReactiveLed> reactive, uint32_t (*random)()) {
  for (ReactiveLed& r : reactive) {
    r.state = 1;
    r.value = 255;
    // Because the trigger starts at 255, the first StepReactive pass already turns each LED to
    // falling. The colour index is below 192 and is used only when multi-colour is set.
    r.colour = static_cast<uint8_t>(random() % kWheelSize);
  }
}

}  // namespace device

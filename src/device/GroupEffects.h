#pragma once
// The effect steps that run over groups of LEDs (a mouse's or a mousepad's
// edge): the group wave, the trail with its fading tail and the reactive
// flash. Like the other steps they are functions of their state and write the
// LED colour list they are given; an LED index outside the list is skipped.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/EffectSteps.h"
#include "device/FadeRing.h"
#include "device/LedColor.h"

namespace device {

using LedGroups = std::vector<std::vector<int>>;

// Per LED: reactive state (0 idle, 1 rising, 2 falling), fade value and colour index.
struct ReactiveLed {
  uint8_t state = 0;
  uint8_t value = 0;
  uint8_t colour = 0;
};

// How a wave spreads over the groups. Multi-colour: group 0 takes wheel entry
// phase + 1, each next group `wheelSpacing` further. Single colour: the phase
// moves by `pulseStep` over the pulse table, group 0 reads entry phase +
// `pulseOffset`, each next group `pulseSpacing` further.
struct WaveShape {
  int wheelSpacing = 7;
  int pulseStep = 1;
  int pulseOffset = 1;
  int pulseSpacing = 7;
};

class GroupEffects {
 public:
  static constexpr int kGroupSpacing = 7;
  static constexpr int kTrailColourStep = 12;
  static constexpr int kReactiveStep = 15;

  // Multi-colour: one wheel entry per group, 7 apart, moving by one each step.
  // Single colour: the set colour pulsing through the 96-entry pulse table.
  static void StepWave(EffectState& state, const EffectParams& params, const LedGroups& groups,
                       std::span<LedColor> leds, const WaveShape& shape = WaveShape{});
  // One lit group runs around through the fade ring, leaving a fading tail.
  static void StepTrail(EffectState& state, FadeRing& ring, int effectIndex, const EffectParams& params,
                        const LedGroups& groups, std::span<LedColor> leds);
  // The painting half of a trail, for devices that move their ring at their own
  // pace: each group fades one step and shows the trail colour at level x fade.
  static void PaintTrail(EffectState& state, FadeRing& ring, int effectIndex, const EffectParams& params,
                         const LedGroups& groups, std::span<LedColor> leds);
  // A triggered LED rises to full in steps of 15 and falls back to dark.
  static void StepReactive(std::span<ReactiveLed> reactive, const EffectParams& params, std::span<LedColor> leds);
  // The trigger: every LED rising from 255 with a colour index from `random` (mod 192).
  static void TriggerReactive(std::span<ReactiveLed> reactive, uint32_t (*random)());
};

}  // namespace device

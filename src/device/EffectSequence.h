#pragma once
// The custom timed effect sequence of a ".light" file: its steps play in
// order, each for its `Time` in real milliseconds, then the first again. A
// step's mode picks breathing (0), static (1), flash (2), moving rainbow (4)
// or colour cycle (5); its colour, brightness, speed and direction replace the
// device's own for that step. An empty list, or a mode outside these, is dark.
// The steps sit behind one lock, taken per pass and when they are replaced.
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "device/EffectSteps.h"
#include "device/LedColor.h"
#include "device/LightInfo.h"

namespace device {

class EffectSequence {
 public:
  enum Mode : uint8_t { kBreathing = 0, kStatic = 1, kFlash = 2, kRainbow = 4, kColourCycle = 5 };
  static constexpr int kRainbowSpacing = 12;
  static constexpr size_t kMaxSteps = 1024;

  // Takes new steps (at most kMaxSteps); the sequence starts again at the first.
  void Replace(const std::vector<LedEffectStep>& steps);
  size_t Size() const;
  int CurrentStep() const;

  // One step, run once per counted tick of the caller; `realMs` decides
  // which step of the sequence plays.
  void Run(std::span<LedColor> leds, uint32_t realMs);

  static EffectParams ParamsOf(const LedEffectStep& step);

 private:
  mutable std::mutex m_mutex;
  std::vector<LedEffectStep> m_steps;
  size_t m_index = 0;
  bool m_started = false;
  uint32_t m_stepStartMs = 0;
  EffectState m_state;
};

}  // namespace device

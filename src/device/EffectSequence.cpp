/*
 * Plays a ".light" step list against the real-time clock. Replace loads steps and resets the
 * position, and each Run pass moves past every step whose time has run out, then draws the current
 * step's mode into the LED list through the shared effect steps. Position, step start time and the
 * effect state kept between passes are all guarded by one mutex, so Replace and Run may come from
 * different threads.
 */
#include "device/EffectSequence.h"

#include <algorithm>

#include "device/EffectTables.h"

namespace device {

void EffectSequence::Replace(const std::vector<LedEffectStep>& steps) {
  std::lock_guard lock(m_mutex);
  // Steps past kMaxSteps are dropped, and the state is reset so a new list never takes over phase
  // or flash timing from the old one.
  m_steps.assign(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), kMaxSteps)));
  m_index = 0;
  m_started = false;
  m_state = EffectState{};
}

size_t EffectSequence::Size() const {
  std::lock_guard lock(m_mutex);
  return m_steps.size();
}

int EffectSequence::CurrentStep() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_index);
}

EffectParams EffectSequence::ParamsOf(const LedEffectStep& step) {
  EffectParams p;
  p.light = step.LEDBrightness;
  p.speed = step.LEDSpeed;
  p.fx = step.LEDDirection;
  p.multiColor = step.LEDMultiColor;
  p.red = step.red;
  p.green = step.green;
  p.blue = step.blue;
  return p;
}

void EffectSequence::Run(std::span<LedColor> leds, uint32_t realMs) {
  std::lock_guard lock(m_mutex);
  if (m_steps.empty()) {
    StepOff(leds);
    return;
  }
  // The first pass after Replace times step 0 from this pass rather than from tick 0.
  if (!m_started) {
    m_started = true;
    m_stepStartMs = realMs;
  }
  // A late pass may owe several steps (short ones), but never loops forever on steps of 0 ms.
  for (size_t guard = 0; guard < m_steps.size() && realMs - m_stepStartMs >= m_steps[m_index].Time; ++guard) {
    // Steps of 0 ms restart the clock, so the next step is timed from now.
    m_stepStartMs = m_steps[m_index].Time == 0 ? realMs : m_stepStartMs + m_steps[m_index].Time;
    // Wraps to step 0 after the last. For example, with three steps of 100 ms, a pass 250 ms after
    // the start lands on step 2, with its start at 200.
    m_index = (m_index + 1) % m_steps.size();
  }
  const LedEffectStep& step = m_steps[m_index];
  const EffectParams params = ParamsOf(step);
  switch (step.LEDREGMode) {
    case kBreathing:
      StepBreathing(m_state, params, leds);
      break;
    case kStatic:
      StepStatic(params, leds);
      break;
    case kFlash:
      StepFlash(m_state, params, realMs, leds);
      break;
    // Rainbow spreads the wheel along the strip, each LED kRainbowSpacing entries ahead of the
    // previous one, modulo the wheel size.
    case kRainbow: {
      m_state.phase = Stepper(params.fx != 0, kWheelSize, m_state.phase, 1);
      const uint8_t level = BrightnessLevel(params.light);
      for (size_t i = 0; i < leds.size(); ++i)
        leds[i] = MakeLedColor(WheelColor((m_state.phase + kRainbowSpacing * static_cast<int>(i)) % kWheelSize), level);
      break;
    }
    case kColourCycle:
      m_state.phase = Stepper(params.fx != 0, kWheelSize, m_state.phase, 1);
      std::fill(leds.begin(), leds.end(), MakeLedColor(WheelColor(m_state.phase), BrightnessLevel(params.light)));
      break;
    default:
      StepOff(leds);
      break;
  }
}

}  // namespace device

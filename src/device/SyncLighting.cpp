/*
 * Computes one shared entry for every synchronised device. Run polls about every millisecond, and
 * Tick decides from the quantised tick clock whether a step is due. Step then computes the entry
 * from a locked copy of the effect, and apply writes it out.
 */
#include "device/SyncLighting.h"

#include <QLoggingCategory>
#include <algorithm>

#include "device/EffectTables.h"

// Warning is the default level, so the exit message stays hidden unless logging rules enable debug
// output.
Q_LOGGING_CATEGORY(lcSyncLighting, "corvane.synclighting", QtWarningMsg)

namespace device {

// A speed outside 0..4 is clamped: 7 uses the speed-4 interval, and -1 uses the speed-0 one.
int SyncLighting::Threshold(int speed) {
  // The step intervals of speeds 0..4; the common effect has no speed 5.
  return kFlashPeriods[static_cast<size_t>(std::clamp(speed, 0, 4))];
}

void SyncLighting::SetEffect(const CommonEffect& effect) {
  std::lock_guard lock(m_mutex);
  m_effect = effect;
}

CommonEffect SyncLighting::GetEffect() const {
  std::lock_guard lock(m_mutex);
  return m_effect;
}

// The speed is read afresh on each call, so a new effect changes the pace at the next tick.
bool SyncLighting::Tick(uint32_t tickMs) { return m_ticks.Due(tickMs, Threshold(GetEffect().params.speed)); }

LedColor SyncLighting::Step(uint32_t realMs) {
  const CommonEffect e = GetEffect();
  const EffectParams& p = e.params;
  const uint8_t level = BrightnessLevel(p.light);
  std::span<LedColor> none;
  switch (e.type) {
    case 0: {
      m_state.phase = Stepper(p.fx != 0, kBreathingSteps, m_state.phase, 1);
      if (m_state.phase < 2)
        m_state.colorIndex = static_cast<uint8_t>((m_state.colorIndex + kBreathingWheelStep) % kWheelSize);
      const Rgb colour = p.multiColor ? WheelColor(m_state.colorIndex) : p.SetColour();
      return MakeLedColor(colour, static_cast<uint8_t>(kBreathingCurve[m_state.phase] * level / 256));
    }
    case 1:
      return StepStatic(p, none);
    case 2: {
      // Flash follows real milliseconds rather than ticks, and the unsigned difference survives a
      // counter wrap. The off half returns an all-zero entry.
      if (realMs - m_state.flashTimeMs >= FlashPeriodMs(p.speed)) {
        m_state.flashOn = !m_state.flashOn;
        m_state.flashTimeMs = realMs;
        m_state.colorIndex = static_cast<uint8_t>((m_state.colorIndex + kFlashWheelStep) % kWheelSize);
      }
      if (!m_state.flashOn) return LedColor{};
      return MakeLedColor(p.multiColor ? WheelColor(m_state.colorIndex) : p.SetColour(), level);
    }
    case 3:
      return StepSpectrum(m_state, p, none);
    default:
      return StepOff(none);
  }
}

void SyncLighting::Run(const platform::ThreadParam& param, const Hooks& hooks) {
  for (;;) {
    if (param.stopEvent->Wait(1)) break;
    // With no device synchronised, the thread checks only once a second. The stop event ends
    // either wait.
    if (!hooks.anySynchronised()) {
      if (param.stopEvent->Wait(1000)) break;
      continue;
    }
    if (Tick(hooks.tickMs())) hooks.apply(Step(hooks.realMs()));
  }
  qCDebug(lcSyncLighting) << "同步灯光线程设定退出";
}

}  // namespace device

#include "device/SyncLighting.h"

#include <QLoggingCategory>
#include <algorithm>

#include "device/EffectTables.h"

Q_LOGGING_CATEGORY(lcSyncLighting, "corvane.synclighting", QtWarningMsg)

namespace device {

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

bool SyncLighting::Tick(uint32_t nowMs) {
  m_ticks.Advance(nowMs);
  return m_ticks.Reached(Threshold(GetEffect().params.speed));
}

LedColor SyncLighting::Step(uint32_t nowMs) {
  const CommonEffect e = GetEffect();
  std::span<LedColor> none;
  switch (e.type) {
    case 0: return StepBreathing(m_state, e.params, none);
    case 1: return StepStatic(e.params, none);
    case 2: return StepFlash(m_state, e.params, nowMs, none);
    case 3: return StepSpectrum(m_state, e.params, none);
    default: return StepOff(none);
  }
}

void SyncLighting::Run(const platform::ThreadParam& param, const Hooks& hooks) {
  for (;;) {
    if (param.stopEvent->Wait(1)) break;
    if (!hooks.anySynchronised()) {
      if (param.stopEvent->Wait(1000)) break;
      continue;
    }
    const uint32_t now = hooks.nowMs();
    if (Tick(now)) hooks.apply(Step(now));
  }
  qCDebug(lcSyncLighting) << "同步灯光线程设定退出";
}

}  // namespace device

/*
 * Runs the mouse light preview: Start launches a worker whose loop calls Step on each pass, Step
 * decides under the mutex whether the selected effect is due, and RunEffect writes the fifteen LED
 * colours. Apply, Effect, TriggerReactive and TakeSnapshot take the same mutex from other threads.
 * A pass that changes any colour advances the generation counter, so TakeSnapshot hands out
 * colours only when they differ from what the caller last took.
 */
#include "devices/MouseLighting.h"

#include <QLoggingCategory>
#include <random>

#include "device/LightThreadLoop.h"
#include "device/EffectSteps.h"
#include "device/EffectTables.h"

Q_LOGGING_CATEGORY(lcMouseLighting, "corvane.mouse.lighting", QtWarningMsg)

namespace devices {

namespace {
// Stop waits up to one second for the worker and logs a warning when it has not finished.
constexpr int kStopWaitMs = 1000;

uint32_t Random() {
  // Each thread seeds its own engine from random_device, so callers on different threads share no
  // engine state.
  thread_local std::minstd_rand engine{std::random_device{}()};
  return static_cast<uint32_t>(engine());
}

device::EffectParams Params(const device::LightInfo& i) {
  return {i.Light, i.Speed, i.Fx, i.MultiColor, i.Red, i.Green, i.Blue};
}
}  // namespace

const device::LedGroups& MouseLighting::Groups() {
  // Each LED index 0..14 appears in exactly one group; the last group holds two LEDs, 14 and 7.
  static const device::LedGroups groups = {{0, 13}, {1, 12}, {2, 11}, {3, 10}, {4, 9}, {5, 8}, {6, 14, 7}};
  return groups;
}

MouseLighting::MouseLighting(std::function<bool()> isOpen) : m_isOpen(std::move(isOpen)) {
  // The ring's marker is there from the start, as after every change of effect.
  m_ring.SetRing(0, 1);
}

MouseLighting::~MouseLighting() { Stop(); }

void MouseLighting::Start() {
  // Calling Start while the thread runs does nothing.
  if (m_thread.IsRunning()) return;
  m_thread.Start(this, [this](const platform::ThreadParam& p) { Body(p); });
}

void MouseLighting::Stop() {
  if (!m_thread.Stop(kStopWaitMs)) qCWarning(lcMouseLighting) << "light preview did not stop in time";
}

void MouseLighting::Apply(const device::LightInfo& info, const std::vector<device::LedEffectStep>& customSteps) {
  std::lock_guard lock(m_mutex);
  // Compared before m_info is replaced: only a change of effect resets the fade values and the
  // ring, and new colours or speed leave them as they are.
  if (info.SelectItem != m_info.SelectItem) {
    m_ring.ClearFade();
    m_ring.SetRing(0, 1);
  }
  m_info = info;
  m_sequence.Replace(customSteps);
}

int MouseLighting::Effect() const {
  std::lock_guard lock(m_mutex);
  return m_info.SelectItem;
}

bool MouseLighting::TriggerReactive() {
  std::lock_guard lock(m_mutex);
  // For any other effect nothing is lit and false is returned.
  if (m_info.SelectItem != kReactiveEffect) return false;
  device::GroupEffects::TriggerReactive(m_reactive, &Random);
  return true;
}

void MouseLighting::Step(uint32_t tickMs, uint32_t realMs) {
  std::lock_guard lock(m_mutex);
  // Custom effects run on every pass; the others on a counted tick change once the count reached the speed's interval.
  const bool due = m_counter.Due(tickMs, device::FlashPeriod(m_info.Speed));
  // Due is asked on every pass, so the counter keeps counting even while a custom effect (index 10
  // or more) runs on each pass.
  if (m_info.SelectItem < kBuiltInEffects && !due) return;
  RunEffect(tickMs, realMs);
}

void MouseLighting::RunEffect(uint32_t tickMs, uint32_t realMs) {
  const device::EffectParams p = Params(m_info);
  // The colours before the step, compared after it to decide whether the generation advances.
  const Leds before = m_leds;
  std::span<device::LedColor> leds(m_leds);
  switch (m_info.SelectItem) {
    case 0:
      device::GroupEffects::StepWave(m_state, p, Groups(), leds);
      break;
    case 1:
      device::StepSpectrum(m_state, p, leds);
      break;
    case 2:
      device::StepBreathing(m_state, p, leds);
      break;
    case 3:
      device::StepStatic(p, leds);
      break;
    case 4:
      device::StepFlash(m_state, p, tickMs, leds);
      break;
    case 5:
      device::GroupEffects::StepTrail(m_state, m_ring, m_info.SelectItem, p, Groups(), leds);
      break;
    case 6:
      device::GroupEffects::StepReactive(m_reactive, p, leds);
      break;
    case 7:
      device::StepBreathingFourColors(m_state, p, leds);
      break;
    case 8:
      device::StepFlashFourColors(m_state, p, tickMs, leds);
      break;
    case 9:
      device::StepOff(leds);
      break;
    // Indices 10 and up run the custom sequence, or turn every LED off when it holds no steps.
    default:
      if (m_sequence.Size() == 0)
        device::StepOff(leds);
      else
        m_sequence.Run(leds, realMs);
      break;
  }
  if (before != m_leds) ++m_generation;
}

bool MouseLighting::TakeSnapshot(Leds& out, uint64_t& generation) const {
  std::lock_guard lock(m_mutex);
  // The generation starts at 1, so a caller starting from 0 gets the first colours even when no
  // pass has changed them yet.
  if (generation == m_generation) return false;
  out = m_leds;
  generation = m_generation;
  return true;
}

void MouseLighting::Body(const platform::ThreadParam& p) {
  // Each pass is given the system tick reading and the real-time reading.
  device::RunLightLoop(p, m_isOpen, [this] { Step(device::SystemTickMs(), device::RealMs()); });
  qCDebug(lcMouseLighting) << "MS灯光线程设定退出";
}

}  // namespace devices

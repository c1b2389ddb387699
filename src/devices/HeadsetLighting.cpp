/*
 * Runs an LED device's light effects on a worker thread: Start launches Body, which calls Step
 * with the tick time and real time for as long as the light loop runs. Apply, Step, Effect and
 * TakeSnapshot share m_info, m_leds and the effect state under m_mutex. Step runs either the
 * custom step sequence or one built-in effect, then applies overlays, and increases m_generation
 * whenever the colours change. A reader polls TakeSnapshot with the last generation it saw, and
 * gets a copy only when something has changed.
 */
#include "devices/HeadsetLighting.h"

#include <QLoggingCategory>
#include <algorithm>

#include "device/LightThreadLoop.h"
#include "device/EffectSteps.h"
#include "device/EffectTables.h"

Q_LOGGING_CATEGORY(lcHeadsetLighting, "corvane.headset.lighting", QtWarningMsg)

namespace devices {

namespace {
// Stop waits this long for the thread; on a timeout only a warning is logged.
constexpr int kStopWaitMs = 1000;

device::EffectParams Params(const device::LightInfo& i) {
  return {i.Light, i.Speed, i.Fx, i.MultiColor, i.Red, i.Green, i.Blue};
}

// Any effect number above kOffEffect runs the custom sequence, just like kCustomEffect.
bool IsCustom(int effect) { return effect == HeadsetLighting::kCustomEffect || effect > HeadsetLighting::kOffEffect; }
}  // namespace

const device::LedGroups& HeadsetLighting::Pairs() {
  static const device::LedGroups pairs = {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}};
  return pairs;
}

device::WaveShape HeadsetLighting::ShapeOf(Wave wave) {
  // The headset's colours lie 16 wheel entries apart and its pulse moves three
  // entries a step; the mousepad's wave is the mouse's, LED by LED.
  if (wave == Wave::Headset) return {.wheelSpacing = 16, .pulseStep = 3, .pulseOffset = 0, .pulseSpacing = 10};
  return {.wheelSpacing = 7, .pulseStep = 1, .pulseOffset = 1, .pulseSpacing = 7};
}

// The LED count is held to the fade ring's size; for example, -3 gives a device with 0 LEDs. Each
// LED also gets its own one-LED group for the single trail and the wave.
HeadsetLighting::HeadsetLighting(int ledCount, Wave wave, std::function<bool()> isOpen)
    : m_ledCount(std::clamp(ledCount, 0, device::FadeRing::kRingSize)),
      m_wave(wave),
      m_isOpen(std::move(isOpen)),
      m_leds(static_cast<size_t>(m_ledCount)) {
  for (int i = 0; i < m_ledCount; ++i) m_singles.push_back({i});
  PlaceMarker();
}

HeadsetLighting::~HeadsetLighting() { Stop(); }

void HeadsetLighting::Start() {
  if (m_thread.IsRunning()) return;
  m_thread.Start(this, [this](const platform::ThreadParam& p) { Body(p); });
}

void HeadsetLighting::Stop() {
  if (!m_thread.Stop(kStopWaitMs)) qCWarning(lcHeadsetLighting) << "light thread did not stop in time";
}

// Restarts the trail with one marker at ring position 0 and a zero move counter, so the ring first
// rotates after kTrailMoveCount trail steps.
void HeadsetLighting::PlaceMarker() {
  m_ring.ClearFade();
  m_ring.SetRing(0, 1);
  m_trailCount = 0;
}

void HeadsetLighting::Apply(const device::LightInfo& info, const std::vector<device::LedEffectStep>& customSteps) {
  std::lock_guard lock(m_mutex);
  // Reapplying the same effect keeps the trail position and the current colours; only the info and
  // the custom steps are replaced.
  if (info.SelectItem != m_info.SelectItem) {
    PlaceMarker();
    // The new effect starts from dark: the pair trail never paints LED 0, which
    // would otherwise keep the last effect's colour.
    const Leds dark(m_leds.size());
    if (m_leds != dark) {
      m_leds = dark;
      ++m_generation;
    }
  }
  m_info = info;
  m_sequence.Replace(customSteps);
}

void HeadsetLighting::ReplaceOverlays(const std::vector<device::LightListEntry>& entries) {
  m_overlays.Replace(entries, static_cast<size_t>(m_ledCount));
}

int HeadsetLighting::Effect() const {
  std::lock_guard lock(m_mutex);
  return m_info.SelectItem;
}

void HeadsetLighting::Step(uint32_t tickMs, uint32_t realMs) {
  std::lock_guard lock(m_mutex);
  // Nothing is done until the counter advances. m_before keeps the colours so that a change can be
  // detected at the end.
  if (!m_counter.Advance(tickMs)) return;
  m_before = m_leds;
  if (IsCustom(m_info.SelectItem)) {
    m_sequence.Run(m_leds, realMs);
  } else if (m_counter.Reached(device::FlashPeriod(m_info.Speed))) {
    RunEffect(tickMs, realMs);
  }
  m_overlays.Apply(m_leds, realMs);
  if (m_before != m_leds) ++m_generation;
}

void HeadsetLighting::RunEffect(uint32_t tickMs, uint32_t) {
  const device::EffectParams p = Params(m_info);
  std::span<device::LedColor> leds(m_leds);
  switch (m_info.SelectItem) {
    case 0:
      device::GroupEffects::StepWave(m_state, p, m_singles, leds, ShapeOf(m_wave));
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
    case kTrailEffect:
      StepTrail(p, false);
      break;
    case kPairTrailEffect:
      StepTrail(p, true);
      break;
    // Unknown effect numbers, like the off effect, turn all LEDs off.
    default:
      device::StepOff(leds);
      break;
  }
}

void HeadsetLighting::StepTrail(const device::EffectParams& p, bool pairs) {
  const bool direction = p.fx != 0;
  // The colour phase moves one wheel entry on every call, while the ring rotates only once every
  // kTrailMoveCount calls.
  m_state.phase = device::Stepper(direction, device::kWheelSize, m_state.phase, 1);
  if (m_trailCount >= kTrailMoveCount) {
    m_trailCount = 0;
    // Only ring positions that name one of the device's LEDs mark a fade value.
    m_ring.MarkFade(m_ledCount);
    // The pair trail runs the other way round for the same direction.
    if (pairs)
      m_ring.RotateRing(!direction, kPairRing);
    else
      m_ring.RotateRing(direction, kTrailRing);
  }
  ++m_trailCount;
  device::GroupEffects::PaintTrail(m_state, m_ring, m_info.SelectItem, p, pairs ? Pairs() : m_singles, m_leds);
}

bool HeadsetLighting::TakeSnapshot(Leds& out, uint64_t& generation) const {
  std::lock_guard lock(m_mutex);
  // If the caller holds 5 and the current generation is 7, the colours are copied and generation
  // becomes 7. Later calls return false, leaving out untouched, until the colours change again.
  if (generation == m_generation) return false;
  out = m_leds;
  generation = m_generation;
  return true;
}

void HeadsetLighting::Body(const platform::ThreadParam& p) {
  device::RunLightLoop(p, m_isOpen, [this] { Step(device::SystemTickMs(), device::RealMs()); });
  qCDebug(lcHeadsetLighting) << "light thread ends";
}

}  // namespace devices

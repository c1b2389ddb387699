#pragma once
// The light thread of the headset, which the mousepad runs too with its own
// wave: nine effects over the device's LEDs (wave, spectrum, breathing,
// static, flash, custom sequence, trail over all LEDs, trail over LED pairs,
// off), then the per-LED overlay pass. The thread works on its own copy of the
// light settings; Step runs one pass, so tests drive it with chosen tick readings.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "device/EffectSequence.h"
#include "device/FadeRing.h"
#include "device/GroupEffects.h"
#include "device/LedColor.h"
#include "device/LightInfo.h"
#include "device/LightOverlays.h"
#include "device/TickCounter.h"
#include "platform/WorkerThread.h"

namespace devices {

class HeadsetLighting {
 public:
  enum class Wave { Headset, Mousepad };
  static constexpr int kCustomEffect = 5;
  static constexpr int kTrailEffect = 6;
  static constexpr int kPairTrailEffect = 7;
  static constexpr int kOffEffect = 8;
  // Ring positions the trails move: all of them for the trail over every LED,
  // one per pair (and one empty) for the pair trail.
  static constexpr int kTrailRing = 23;
  static constexpr int kPairRing = 8;
  // A trail's step count: at this value the ring moves and the count starts
  // again, so the ring moves on the third step and then on every second one.
  static constexpr int kTrailMoveCount = 2;
  using Leds = std::vector<device::LedColor>;

  // The LED pairs of the pair trail, outermost first; a member beyond the device's LEDs is skipped.
  static const device::LedGroups& Pairs();
  static device::WaveShape ShapeOf(Wave wave);

  // `isOpen`: whether the device is open (the thread idles while it is not).
  HeadsetLighting(int ledCount, Wave wave, std::function<bool()> isOpen);
  ~HeadsetLighting();
  HeadsetLighting(const HeadsetLighting&) = delete;
  HeadsetLighting& operator=(const HeadsetLighting&) = delete;

  void Start();
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning(); }

  // New settings: a new effect index starts from dark LEDs, clears the fade
  // values and puts the ring's marker back, so a trail starts lit.
  void Apply(const device::LightInfo& info, const std::vector<device::LedEffectStep>& customSteps);
  // The profile's per-LED overlay entries (entry i acts on LED i), states cleared.
  void ReplaceOverlays(const std::vector<device::LightListEntry>& entries);
  int Effect() const;
  int LedCount() const { return m_ledCount; }

  // One pass of the thread: a counted tick runs the effect's step when the
  // speed's interval is reached (the custom sequence on every counted tick),
  // then the overlay pass.
  void Step(uint32_t tickMs, uint32_t realMs);
  // The colours when they changed since `generation` (which is then advanced).
  bool TakeSnapshot(Leds& out, uint64_t& generation) const;

 private:
  void Body(const platform::ThreadParam& p);
  void RunEffect(uint32_t tickMs, uint32_t realMs);
  void StepTrail(const device::EffectParams& p, bool pairs);
  void PlaceMarker();

  const int m_ledCount;
  const Wave m_wave;
  std::function<bool()> m_isOpen;
  mutable std::mutex m_mutex;
  device::LightInfo m_info;
  device::EffectState m_state;
  device::FadeRing m_ring;
  uint8_t m_trailCount = 0;
  device::EffectSequence m_sequence;
  device::LightOverlays m_overlays;
  device::TickCounter m_counter;
  device::LedGroups m_singles;
  Leds m_leds;
  Leds m_before;  // the colours before the pass, to see whether it changed any
  uint64_t m_generation = 0;  // 0 until a pass changed a colour
  platform::WorkerThread m_thread;
};

}  // namespace devices

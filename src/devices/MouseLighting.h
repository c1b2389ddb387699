#pragma once
// The mouse's light preview: a thread that runs the current effect over the
// mouse's fifteen LEDs, which the page paints on the mouse picture. The thread
// works on its own copy of the light settings; Step runs one pass, so tests
// drive it with chosen tick readings.
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "device/EffectSequence.h"
#include "device/FadeRing.h"
#include "device/GroupEffects.h"
#include "device/LedColor.h"
#include "device/LightInfo.h"
#include "device/TickCounter.h"
#include "platform/WorkerThread.h"

namespace devices {

class MouseLighting {
 public:
  static constexpr int kLeds = 15;
  static constexpr int kReactiveEffect = 6;
  static constexpr int kBuiltInEffects = 10;
  using Leds = std::array<device::LedColor, kLeds>;

  // The seven LED groups, front to back, as the wave and trail run over them.
  static const device::LedGroups& Groups();

  // `isOpen`: whether the device is open (the thread idles while it is not).
  explicit MouseLighting(std::function<bool()> isOpen);
  ~MouseLighting();
  MouseLighting(const MouseLighting&) = delete;
  MouseLighting& operator=(const MouseLighting&) = delete;

  void Start();
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning(); }

  // New settings: a new effect index clears the fade values and puts the ring's marker back.
  void Apply(const device::LightInfo& info, const std::vector<device::LedEffectStep>& customSteps);
  int Effect() const;
  // The reactive trigger (notification 1027): only while the reactive effect runs.
  bool TriggerReactive();

  // One pass of the thread: counts the tick reading and runs the effect's step when due.
  void Step(uint32_t tickMs, uint32_t realMs);
  // The colours when they changed since `generation` (which is then advanced).
  bool TakeSnapshot(Leds& out, uint64_t& generation) const;

 private:
  void Body(const platform::ThreadParam& p);
  void RunEffect(uint32_t tickMs, uint32_t realMs);

  std::function<bool()> m_isOpen;
  mutable std::mutex m_mutex;
  device::LightInfo m_info;
  device::EffectState m_state;
  device::FadeRing m_ring;
  device::EffectSequence m_sequence;
  device::TickCounter m_counter;
  std::array<device::ReactiveLed, kLeds> m_reactive{};
  Leds m_leds{};
  uint64_t m_generation = 1;
  platform::WorkerThread m_thread;
};

}  // namespace devices

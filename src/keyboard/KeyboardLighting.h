#pragma once
// The keyboard's lighting thread pair around its engine: the lighting thread
// runs a pass at every tick of the shared tick clock (a wait on its stop
// event in between), and the stream thread sends the live 0x12 frame on a
// fixed 20 ms deadline while the mode is music rhythm (21) or screen follow
// (22), and blocks otherwise. The engine is touched only under the device's
// light lock; the preview and the stream copy a snapshot and work outside it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "device/LightInfo.h"
#include "keyboard/KeyMaps.h"
#include "keyboard/LightingEngine.h"
#include "platform/WorkerThread.h"

class CommandLink;

namespace keyboard {

class KeyboardLighting {
 public:
  static constexpr int kStreamPeriodMs = 20;
  static constexpr int kFailurePauseMs = 200;
  static constexpr int kClosedLinkPauseMs = 100;
  static constexpr int kStopWaitMs = 1000;

  struct Clock {
    std::function<uint32_t()> tickMs;
    std::function<uint32_t()> realMs;
  };

  KeyboardLighting(CommandLink& link, std::mutex& lightLock, std::function<bool()> lightsControlled);
  ~KeyboardLighting();
  KeyboardLighting(const KeyboardLighting&) = delete;
  KeyboardLighting& operator=(const KeyboardLighting&) = delete;

  // Stops a running pair first. Stop is: signal, cancel, join.
  void Start();
  void Stop();
  bool IsRunning() const;
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  // The mirror and the music-rhythm record; `startMode` runs the mode start.
  // `custom` (may be null) gives mode 19's colours.
  void Apply(const device::LightInfo& info, const device::AudioLightInfo& audio, int layoutIndex, bool startMode,
             const LightingEngine::Leds* custom);
  void SetCustomColours(const LightingEngine::Leds& colours);
  // Key slots and N the frame is built with.
  void SetKeyMaps(const KeyMaps& maps, int slots);
  void OnKeyIndex(int keyIndex, bool pressed);
  void OnMusicLevels(const int* levels, int count);
  void OnExternalValues(const uint32_t* values, int count);
  void SetScreenColour(device::Rgb colour);
  int Mode() const { return m_mode.load(); }
  static bool IsStreamMode(int mode) { return mode == 21 || mode == 22; }

  // Runs `f` on the engine under the light lock (tests, the profile's lists).
  void WithEngine(const std::function<void(LightingEngine&)>& f);
  // One lighting-thread pass (the thread calls it; tests step it).
  bool PassOnce();
  // The colours of the last pass when they changed since `generation`; false otherwise.
  bool TakeSnapshot(LightingEngine::Leds& out, uint64_t& generation) const;

  // Builds the frame from the snapshot and sends it while the mode streams.
  // Result of the send (success also for a frame dropped on a busy link).
  int SendLedFrame();
  uint64_t FramesSent() const { return m_framesSent; }
  uint64_t FramesFailed() const { return m_framesFailed; }

 private:
  void LightBody(const platform::ThreadParam& p);
  void StreamBody(const platform::ThreadParam& p);
  void WakeStream();

  CommandLink& m_link;
  std::mutex& m_lightLock;
  std::function<bool()> m_lightsControlled;
  Clock m_clock;
  LightingEngine m_engine;
  LightingEngine::Leds m_snapshot{};
  uint64_t m_generation = 0;  // under the light lock
  KeyMaps m_maps;
  int m_slots = 0;
  std::vector<uint8_t> m_frame;  // stream thread only
  std::atomic<int> m_mode{0};
  std::atomic<uint64_t> m_framesSent{0};
  std::atomic<uint64_t> m_framesFailed{0};

  std::mutex m_gateMutex;
  std::condition_variable m_gate;
  platform::WorkerThread m_lightThread;
  platform::WorkerThread m_streamThread;
};

}  // namespace keyboard

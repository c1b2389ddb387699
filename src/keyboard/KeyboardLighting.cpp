/*
 * Drives a LightingEngine from two worker threads that share the device's light lock. The lighting
 * thread wakes at each tick of the tick clock and calls PassOnce. PassOnce advances the engine
 * and, when the colours changed, copies them into m_snapshot and bumps m_generation. While the
 * mode is 21 or 22, the stream thread builds a frame from that snapshot every kStreamPeriodMs and
 * sends it over the link; in other modes it sleeps on m_gate until Apply or Stop wakes it. Every
 * other entry point changes the engine under the same lock, so the engine is only ever touched by
 * one thread at a time.
 */
#include "keyboard/KeyboardLighting.h"

#include <QLoggingCategory>
#include <chrono>

#include "device/CommandLink.h"
#include "device/TickCounter.h"
#include "keyboard/LedStreamFrame.h"

Q_LOGGING_CATEGORY(lcKeyboardLighting, "corvane.keyboard.lighting", QtWarningMsg)

namespace keyboard {

namespace {

// Milliseconds until the shared tick clock moves next (1..16).
int MsToNextTick(uint32_t realMs) {
  // With T = device::kTicksPerSecond, tick is the tick that realMs falls in, and next is the first
  // millisecond of the following tick, rounded up. For example, if T were 100 and realMs were
  // 1234, tick is 123 and next is ceil(124000 / 100) = 1240, so the wait is 6 ms. The 64-bit
  // product keeps realMs·T from overflowing 32 bits.
  const uint64_t tick = uint64_t{realMs} * device::kTicksPerSecond / 1000;
  const uint64_t next = ((tick + 1) * 1000 + device::kTicksPerSecond - 1) / device::kTicksPerSecond;
  // The floor of 1 keeps the wait from being zero, so the loop never spins when realMs lands
  // exactly on a tick edge.
  return static_cast<int>(std::max<uint64_t>(1, next - realMs));
}

}  // namespace

KeyboardLighting::KeyboardLighting(CommandLink& link, std::mutex& lightLock, std::function<bool()> lightsControlled)
    : m_link(link), m_lightLock(lightLock), m_lightsControlled(std::move(lightsControlled)) {
  // These are the default sources. SetClock replaces both, so tests can step time by hand.
  m_clock.tickMs = device::SystemTickMs;
  m_clock.realMs = device::RealMs;
  // Seeds the engine's random generator from the steady clock, truncated to 32 bits, so random
  // effects differ from run to run.
  m_engine.SeedRandom(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The stream thread's cancel hook notifies m_gate, so a stream thread blocked in the gate wait
  // re-checks its predicate and sees the stop event.
  m_streamThread.SetCancel([this] { WakeStream(); });
}

KeyboardLighting::~KeyboardLighting() { Stop(); }

void KeyboardLighting::Start() {
  // Stopping first means a second Start never leaves an older pair running alongside the new one.
  Stop();
  m_lightThread.Start(this, [this](const platform::ThreadParam& p) { LightBody(p); });
  m_streamThread.Start(this, [this](const platform::ThreadParam& p) { StreamBody(p); });
}

void KeyboardLighting::Stop() {
  // Signal both first, so neither waits for the other's bound.
  m_lightThread.StopEvent().Set();
  m_streamThread.StopEvent().Set();
  // The notify takes m_gateMutex. A stream thread that tested the predicate before the event was
  // set is therefore already inside wait when the notify comes, and the wake-up is not lost.
  WakeStream();
  // Each join is bounded by kStopWaitMs. Both stop events are already set, so the threads are
  // winding down at the same time.
  m_lightThread.Stop(kStopWaitMs);
  m_streamThread.Stop(kStopWaitMs);
}

// Reports true while either thread is still alive, including one that is midway through stopping.
bool KeyboardLighting::IsRunning() const { return m_lightThread.IsRunning() || m_streamThread.IsRunning(); }

void KeyboardLighting::WakeStream() {
  std::lock_guard lock(m_gateMutex);
  m_gate.notify_all();
}

void KeyboardLighting::Apply(const device::LightInfo& info, const device::AudioLightInfo& audio, int layoutIndex,
                             bool startMode, const LightingEngine::Leds* custom) {
  {
    // StartMode runs after SetMirror, so the reset and the seeding follow the newly selected mode.
    std::lock_guard lock(m_lightLock);
    m_engine.SetMirror(info);
    m_engine.SetAudio(LightingEngine::AudioFrom(audio));
    m_engine.SetLayoutIndex(layoutIndex);
    if (custom) m_engine.SetCustomColours(*custom);
    if (startMode) m_engine.StartMode();
  }
  // m_mode is an atomic that the stream thread reads without the light lock. It is stored before
  // the wake, so the gate predicate already sees the new mode.
  m_mode = info.SelectItem;
  WakeStream();
}

void KeyboardLighting::SetCustomColours(const LightingEngine::Leds& colours) {
  std::lock_guard lock(m_lightLock);
  m_engine.SetCustomColours(colours);
}

void KeyboardLighting::SetKeyMaps(const KeyMaps& maps, int slotCount) {
  std::lock_guard lock(m_lightLock);
  m_maps = maps;
  m_slots = slotCount;
}

void KeyboardLighting::OnKeyIndex(int keyIndex, bool pressed) {
  std::lock_guard lock(m_lightLock);
  m_engine.OnKeyEvent(keyIndex, pressed);
}

void KeyboardLighting::OnMusicLevels(const int* levels, int count) {
  std::lock_guard lock(m_lightLock);
  m_engine.OnMusicLevels(levels, count);
}

void KeyboardLighting::OnExternalValues(const uint32_t* values, int count) {
  std::lock_guard lock(m_lightLock);
  m_engine.OnExternalValues(values, count);
}

void KeyboardLighting::SetScreenColour(device::Rgb colour) {
  std::lock_guard lock(m_lightLock);
  m_engine.SetScreenColour(colour);
}

void KeyboardLighting::WithEngine(const std::function<void(LightingEngine&)>& f) {
  std::lock_guard lock(m_lightLock);
  // `f` runs while the light lock is held. The lock is a std::mutex and is not recursive, so `f`
  // must not call any method of this object that locks it again.
  f(m_engine);
}

bool KeyboardLighting::PassOnce() {
  // Both clocks are read before the lock is taken, so time spent waiting for the lock is not
  // folded into this pass.
  const uint32_t tick = m_clock.tickMs();
  const uint32_t real = m_clock.realMs();
  std::lock_guard lock(m_lightLock);
  // Pass returns false when the tick clock has not moved; in that case the snapshot and the
  // generation stay as they were.
  if (!m_engine.Pass(tick, real)) return false;
  // The generation changes only when some colour differs. TakeSnapshot callers therefore skip
  // passes that repeated the last frame.
  if (m_snapshot != m_engine.Colours()) {
    m_snapshot = m_engine.Colours();
    ++m_generation;
  }
  return true;
}

bool KeyboardLighting::TakeSnapshot(LightingEngine::Leds& out, uint64_t& generation) const {
  std::lock_guard lock(m_lightLock);
  // A caller that starts with generation 0 receives nothing until the first changed pass, because
  // m_generation also starts at 0.
  if (generation == m_generation) return false;
  out = m_snapshot;
  generation = m_generation;
  return true;
}

void KeyboardLighting::LightBody(const platform::ThreadParam& p) {
  for (;;) {
    // The wait ends at the next tick boundary; it returns true only when the stop event is set.
    if (p.stopEvent->Wait(MsToNextTick(m_clock.realMs()))) break;
    if (!m_link.IsOpened()) {
      // While the link is closed, the thread waits an extra kClosedLinkPauseMs before checking
      // again, instead of running a pass every tick.
      if (p.stopEvent->Wait(kClosedLinkPauseMs)) break;
      continue;
    }
    // The keyboard follows the synchronised lighting meanwhile.
    if (m_link.IsSynchronised()) continue;
    PassOnce();
  }
  qCDebug(lcKeyboardLighting) << "KB灯光线程设定退出";
}

int KeyboardLighting::SendLedFrame() {
  // When the lights are not under this object's control, the method reports success without
  // sending, so StreamBody keeps its cadence and skips the failure pause.
  if (m_lightsControlled && !m_lightsControlled()) return CommandLink::kSuccess;
  LightingEngine::Leds colours;
  KeyMaps::Map keyToLed;
  int slotCount = 0;
  int mode = 0;
  {
    // Copies everything it needs under the light lock. The frame is then built and sent outside
    // it, so link I/O never holds up the lighting thread.
    std::lock_guard lock(m_lightLock);
    colours = m_snapshot;
    keyToLed = m_maps.KeyToLed();
    slotCount = m_slots;
    mode = m_engine.Mirror().SelectItem;
  }
  // The mode is read from the engine's mirror under the lock rather than from m_mode. Apply sets
  // both, so in practice they agree.
  if (!IsStreamMode(mode)) return CommandLink::kSuccess;
  if (!m_link.IsOpened()) return CommandLink::kNoAnswer;
  LedStreamFrame::Build(colours, keyToLed, slotCount, m_frame);
  // An empty frame happens when slotCount clamps to 0. It is reported as kNoAnswer, which makes
  // StreamBody take its failure pause.
  if (m_frame.empty()) return CommandLink::kNoAnswer;
  const int result = m_link.SendLightingFrame(m_frame.data(), static_cast<int>(m_frame.size()));
  if (result == CommandLink::kSuccess)
    ++m_framesSent;
  else
    ++m_framesFailed;
  return result;
}

void KeyboardLighting::StreamBody(const platform::ThreadParam& p) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(kStreamPeriodMs);
  auto next = Clock::now();
  for (;;) {
    if (!IsStreamMode(m_mode)) {
      std::unique_lock lock(m_gateMutex);
      // Blocks until stop or a stream mode. Apply and Stop both notify through WakeStream, and the
      // predicate also guards against spurious wake-ups.
      m_gate.wait(lock, [&] { return p.stopEvent->IsSet() || IsStreamMode(m_mode); });
      if (p.stopEvent->IsSet()) break;
      // The deadline restarts from now, so the idle time spent waiting does not turn into a burst
      // of catch-up frames.
      next = Clock::now();
    }
    // The deadline advances by a fixed period rather than from the send time, so send times do not
    // drift. For example, with a 20 ms period and a 3 ms send, the next wait is 17 ms.
    next += period;
    const auto now = Clock::now();
    if (next > now) {
      // Rounding up means the thread never wakes before the deadline; a remaining 12.4 ms becomes
      // a 13 ms wait.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
      if (p.stopEvent->Wait(static_cast<int>(wait))) break;
    } else if (now - next > 5 * period) {
      next = now;  // far behind (a stalled machine): start a fresh deadline rather than burst
    }
    if (SendLedFrame() != CommandLink::kSuccess) {
      if (p.stopEvent->Wait(kFailurePauseMs)) break;
      // After a failure and the kFailurePauseMs pause, the deadline is restarted, so the pause is
      // not counted as lateness.
      next = Clock::now();
    }
  }
  qCDebug(lcKeyboardLighting) << "KB灯效声音律动、如影随行下发数据线程退出";
}

}  // namespace keyboard

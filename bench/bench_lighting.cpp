// Keyboard lighting figures:
//  - one engine pass (generator + overlays) per mode (target: under 10 us);
//  - building the live frame (target: under 5 us);
//  - live frames per second through the stream thread, on the cable and
//    through the receiver with 1 ms answer latency, read from the emulator's
//    frame history (target: 50 per second, none torn).
#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "device/CommandLink.h"
#include "device/TickCounter.h"
#include "emu/Emulator.h"
#include "emu/KeyboardFirmware.h"
#include "keyboard/KeyboardLighting.h"
#include "keyboard/LedStreamFrame.h"
#include "keyboard/LightingEngine.h"
#include "platform/hid/HidBackend.h"

namespace {

using keyboard::LightingEngine;

// Builds the light settings for one mode, with the same brightness, speed and colour flags for
// every mode. Only the red component is set.
device::LightInfo Info(int mode) {
  device::LightInfo info;
  info.SelectItem = static_cast<uint8_t>(mode);
  info.Light = 5;
  info.Speed = 5;
  info.Fx = 1;
  info.MultiColor = 1;
  info.Red = 200;
  return info;
}

// Runs with two arguments: range(0) is the lighting mode and range(1) the audio style.
void BM_EnginePass(benchmark::State& state) {
  LightingEngine engine;
  engine.SetMirror(Info(static_cast<int>(state.range(0))));
  LightingEngine::Audio audio;
  audio.mode = static_cast<uint8_t>(state.range(1));
  engine.SetAudio(audio);
  engine.StartMode();
  device::LightListEntry entry;
  entry.LEDREGMode = 0;
  entry.valid = 1;
  // Twenty valid overlay entries, all with LEDREGMode 0, make the overlay part of each pass work
  // through a full list.
  engine.Overlays().Replace(std::vector<device::LightListEntry>(20, entry));
  // Twenty-five level values of 900 are fed in before every pass.
  std::vector<int> levels(25, 900);
  uint32_t tick = 0;
  for (auto _ : state) {
    engine.OnMusicLevels(levels.data(), 25);
    tick += 16;  // every pass a counted tick: the worst case
    engine.Pass(tick, tick);
    benchmark::DoNotOptimize(engine.Colours());
  }
}
// The two ArgsProduct calls add up: modes 1 to 30 with style 0 make 30 runs, and mode 21 alone
// with styles 0 to 6 makes 7 more, 37 in all.
BENCHMARK(BM_EnginePass)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 30, 1), {0}})
    ->ArgsProduct({{21}, {0, 1, 2, 3, 4, 5, 6}})
    ->ArgNames({"mode", "style"});

void BM_FrameBuild(benchmark::State& state) {
  LightingEngine engine;
  engine.SetMirror(Info(22));
  engine.SetScreenColour({10, 200, 30});
  engine.StartMode();
  // The generator runs once at time 0 so that Colours already holds a frame. The timed loop then
  // measures only Build.
  engine.RunGenerator(0);
  keyboard::KeyMaps::Map keyToLed;
  // The first 132 map positions point to themselves and every later one holds 255.
  for (size_t i = 0; i < keyToLed.size(); ++i) keyToLed[i] = static_cast<uint8_t>(i < 132 ? i : 255);
  // The same frame vector is passed to every Build call, so its storage can be reused across
  // iterations.
  std::vector<uint8_t> frame;
  for (auto _ : state) {
    keyboard::LedStreamFrame::Build(engine.Colours(), keyToLed, 132, frame);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_FrameBuild);

// Streams mode 22 for a wall-clock second and reports the frames that arrived.
void BM_StreamRate(benchmark::State& state) {
  const bool receiver = state.range(0) != 0;
  auto emulator = emu::Emulator::Create();
  emulator->SetTraceEnabled(false);
  const emu::Port port = receiver ? emu::Port::KeyboardReceiver : emu::Port::KeyboardCable;
  emulator->Plug(port);
  // The 1 ms answer latency is added only on the receiver port. The cable stays at zero latency.
  if (receiver) emulator->SetLatency(port, 1);
  platform::hid::SetBackend(emulator->MakeBackend());
  CommandLink link;
  (receiver ? link.ReceiverChannel() : link.CableChannel())
      .Open(emulator->PathOf(port, emu::CollectionRole::Command), true, true, true, false);
  // The link mode matches the channel that was opened: 2 for the receiver, 1 for the cable.
  link.SetMode(receiver ? 2 : 1);
  link.SetOpened(true);
  std::mutex lock;
  // The mutex is declared before lighting, so it is destroyed after it.
  keyboard::KeyboardLighting lighting(link, lock, [] { return true; });
  keyboard::KeyMaps maps;
  const auto keys = emulator->Memory(emu::Device::Keyboard, "keys");
  const auto leds = emulator->Memory(emu::Device::Keyboard, "leds");
  // The key and LED maps are built from the emulated keyboard's own key and LED memory.
  maps.Build(keys.data(), leds.data(), emu::KeyboardFirmware::kMatrixSize);
  lighting.SetKeyMaps(maps, emu::KeyboardFirmware::kMatrixSize);
  device::LightInfo info = Info(22);
  lighting.Apply(info, {}, 0, true, nullptr);
  for (auto _ : state) {
    // The frame history is cleared so only frames from this run are counted.
    emulator->ClearFrames(emu::Device::Keyboard);
    lighting.Start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    lighting.Stop();
    const auto report = emulator->Frames(emu::Device::Keyboard, emu::FrameHistory::kCapacity);
    double fps = 0;
    // n frames span n-1 intervals. For example, 101 frames from first to last over 2 000 000 µs
    // give 100 × 1e6 / 2e6 = 50 per second. With fewer than two frames the rate stays 0.
    if (report.frames.size() > 1)
      fps = static_cast<double>(report.frames.size() - 1) * 1e6 /
            static_cast<double>(report.frames.back().steadyUs - report.frames.front().steadyUs);
    state.counters["frames_per_s"] = fps;
    state.counters["torn"] = static_cast<double>(report.torn);
    state.counters["dropped_frames"] = static_cast<double>(link.DroppedFrames());
  }
  link.SetOpened(false);
  link.CableChannel().Close();
  // Both channels are closed, whichever one was opened.
  link.ReceiverChannel().Close();
  platform::hid::SetBackend(nullptr);
}
// Argument 0 runs on the cable and 1 through the receiver, each once.
BENCHMARK(BM_StreamRate)->Arg(0)->Arg(1)->ArgName("receiver")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Sound to light: from the first packet of a tone handed to the capture
// backend to the first streamed keyboard frame that lights up, through the
// program's chain (capture thread, bounded queue, spectrum, bands, music
// style, 50 fps stream) on the zero-latency emulator.
// Targets: p50 under 60 ms, p95 under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/CAudioManager.h"
#include "audio/MusicBands.h"
#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "emu/KeyboardFirmware.h"
#include "keyboard/KeyboardLighting.h"
#include "platform/audio/BufferCapture.h"
#include "platform/hid/HidBackend.h"
#include "profiles/ProfileRecords.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kPacketFrames = kRate / 100;  // 10 ms, as the sound server delivers
constexpr int kLitLeds = 5;                 // a visible change, not one flickering key

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::vector<int16_t> Packet(double amplitude, double hz, int64_t* phase) {
  std::vector<int16_t> samples(static_cast<size_t>(kPacketFrames) * 2);
  for (int i = 0; i < kPacketFrames; ++i) {
    // A quiet hiss stands for silence: all-zero packets are skipped, as a sound server's idle output is.
    const double v = amplitude > 0 ? amplitude * std::sin(2 * M_PI * hz * static_cast<double>(*phase) / kRate)
                                   : ((*phase * 7919) % 3) - 1.0;
    ++*phase;
    samples[2 * static_cast<size_t>(i)] = samples[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(v);
  }
  return samples;
}

// LEDs whose colour moved clearly away from the quiet frame.
int Changed(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& quiet) {
  int changed = 0;
  for (size_t i = 0; i + 2 < frame.size() && i + 2 < quiet.size(); i += 3) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{frame[i + c]} - int{quiet[i + c]}));
    changed += d > 32;
  }
  return changed;
}

void Pump(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

void BM_SoundToFirstLitFrame(benchmark::State& state) {
  auto emulator = emu::Emulator::Create();
  emulator->SetTraceEnabled(false);
  emulator->Plug(emu::Port::KeyboardCable);
  platform::hid::SetBackend(emulator->MakeBackend());
  CommandLink link;
  link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true, true, true,
                           false);
  link.SetMode(1);
  link.SetOpened(true);
  std::mutex lock;
  keyboard::KeyboardLighting lighting(link, lock, [] { return true; });
  keyboard::KeyMaps maps;
  const auto keys = emulator->Memory(emu::Device::Keyboard, "keys");
  const auto leds = emulator->Memory(emu::Device::Keyboard, "leds");
  maps.Build(keys.data(), leds.data(), emu::KeyboardFirmware::kMatrixSize);
  lighting.SetKeyMaps(maps, emu::KeyboardFirmware::kMatrixSize);
  device::LightInfo info;
  info.SelectItem = 21;  // music rhythm
  info.Light = 5;
  info.Fx = 1;
  device::AudioLightInfo audio;
  // Column bars in a foreground colour over a dark background.
  const uint8_t bytes[] = {0, 0, 0, 0, 0, 128, 255, 0, 1};
  for (int b = 0; b < 9; ++b) profiles::SetAudioByte(audio, b, bytes[b]);
  lighting.Apply(info, audio, 0, true, nullptr);

  // The program's chain from the capture backend to the keyboard's levels.
  platform::BufferCapture* capture = nullptr;
  audio::CAudioManager manager(
      [&] {
        auto b = std::make_unique<platform::BufferCapture>(platform::AudioFormat{kRate, 2});
        capture = b.get();
        return b;
      },
      [](std::function<void()> fn) { QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection); });
  audio::MusicBands bands;
  manager.SetSpectrumSink([&](const int32_t* spectrum, int) {
    const audio::MusicBands::Result due = bands.Process(spectrum, true, false);
    if (due.keyboard) lighting.OnMusicLevels(bands.KeyboardHandOver().data(), audio::MusicBands::kBins);
  });
  if (!manager.Start() || !capture) {
    state.SkipWithError("the buffer capture did not start");
    return;
  }
  lighting.Start();
  int64_t phase = 0;
  std::vector<double> ms;
  int misses = 0;
  int bursts = 0;
  for (auto _ : state) {
    // Silence until the keys are dark again.
    for (int i = 0; i < 60; ++i) {
      capture->Feed(Packet(0, 0, &phase));
      Pump(10);
    }
    const auto last = emulator->Frames(emu::Device::Keyboard, 1).frames;
    if (last.empty()) {
      state.SkipWithError("no frames are streamed");
      break;
    }
    const std::vector<uint8_t> quiet = last.back().bytes;
    emulator->ClearFrames(emu::Device::Keyboard);
    const int64_t start = NowUs();
    double found = -1;
    for (int i = 0; i < 60 && found < 0; ++i) {
      // Bursts alternate between two pitches, so a burst never lands in columns still falling from the last one.
      capture->Feed(Packet(12000, bursts % 2 ? 4000 : 1000, &phase));
      Pump(10);
      for (const auto& f : emulator->Frames(emu::Device::Keyboard, 20).frames)
        if (f.steadyUs >= start && Changed(f.bytes, quiet) >= kLitLeds) {
          found = static_cast<double>(f.steadyUs - start) / 1000.0;
          break;
        }
    }
    ++bursts;
    if (found < 0) {  // counted, and the time is the whole wait
      ++misses;
      found = 600;
    }
    state.SetIterationTime(found / 1000.0);
    ms.push_back(found);
  }
  lighting.Stop();
  manager.Stop();
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
    state.counters["misses"] = misses;
  }
  link.SetOpened(false);
  link.CableChannel().Close();
  platform::hid::SetBackend(nullptr);
}
BENCHMARK(BM_SoundToFirstLitFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

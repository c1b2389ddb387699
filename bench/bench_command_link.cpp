// Command link figures through the zero-latency emulator:
//  - request/answer pairs per second (target: at least 50 000);
//  - host CPU time of an 80-frame screen upload, 80 x 65 536 bytes, without
//    the device's pauses (target: under 2 s);
//  - CPU share of a 50 Hz lighting stream of the keyboard's full LED frame (target: under 1 % of a core).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "emu/KeyboardFirmware.h"
#include "platform/hid/HidBackend.h"

namespace {

// Sets up a keyboard plugged into the emulator by cable, with the command link open on its command
// collection. The destructor undoes this in reverse order: the link is marked closed, the channel
// is closed, and only then is the HID backend reset, so the backend outlives the open channel.
struct Rig {
  Rig() {
    emulator = emu::Emulator::Create();
    emulator->SetTraceEnabled(false);
    emulator->Plug(emu::Port::KeyboardCable);
    // The emulator's backend is installed before the channel opens, so the emulator's path is
    // opened through that backend and not the default one.
    platform::hid::SetBackend(emulator->MakeBackend());
    link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true, true,
                             true, false);
    link.SetMode(1);
    link.SetOpened(true);
    link.SetSleeper([](int) {});  // the device's pauses are not host CPU
  }
  ~Rig() {
    link.SetOpened(false);
    link.CableChannel().Close();
    platform::hid::SetBackend(nullptr);
  }
  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
};

// Returns the CPU time of the whole process, user and system, in seconds. A difference between two
// calls therefore also counts work done by any other thread of the process, not just the caller's.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_Exchange(benchmark::State& state) {
  Rig rig;
  // The request has 0x04 in its first byte and 0x01 at index 3, with zeros elsewhere. Its checksum
  // is filled in once, before the loop, because the same bytes go out on every iteration.
  uint8_t request[64] = {0x04, 0, 0, 0x01};
  CommandLink::PutChecksum(request);
  uint8_t answer[64];
  uint8_t status = 0;
  for (auto _ : state) {
    if (rig.link.Exchange(request, 64, answer, 64, &status) != 1) state.SkipWithError("exchange failed");
  }
  // kIsRate divides the iteration count by the elapsed time, and with UseRealTime that is wall
  // time. For example, 100 000 exchanges in 1.6 s gives 62 500 per second.
  state.counters["exchanges_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Exchange)->UseRealTime();

void BM_ScreenUpload80Frames(benchmark::State& state) {
  Rig rig;
  // The upload is 80 frames of 65 536 bytes, 5 242 880 bytes in all, every byte holding the same
  // value.
  const std::vector<uint8_t> frames(80 * 65536, 0x5A);
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    if (rig.link.BeginScreenUpload() != 1) state.SkipWithError("begin screen upload failed");
    int progressCalls = 0;
    // The progress callback only counts its calls. DoNotOptimize keeps that count alive.
    if (rig.link.WriteScreenData(frames.data(), static_cast<int>(frames.size()), [&](int, int) { ++progressCalls; }) != 1)
      state.SkipWithError("screen upload failed");
    if (rig.link.EndConfiguration() != 1) state.SkipWithError("end configuration failed");
    // The counter is overwritten on each iteration. With Iterations(1) it holds the one upload's
    // CPU seconds, covering begin, write and end together.
    state.counters["host_cpu_s"] = ProcessCpuSeconds() - cpu0;
    benchmark::DoNotOptimize(progressCalls);
  }
}
BENCHMARK(BM_ScreenUpload80Frames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LightingStream50Hz(benchmark::State& state) {
  Rig rig;
  const std::vector<uint8_t> frame(3 * emu::KeyboardFirmware::kMatrixSize, 0x40);  // the whole LED frame
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    auto next = wall0;
    // 100 frames spaced 20 ms apart make 2 s of stream.
    for (int i = 0; i < 100; ++i) {  // two seconds of stream
      if (rig.link.SendLightingFrame(frame.data(), static_cast<int>(frame.size())) != 1)
        state.SkipWithError("frame failed");
      // Each deadline advances from the start time, not from the moment of waking, so time spent
      // sending does not stretch the period. If a send overruns, the deadline has already passed,
      // so sleep_until returns at once and the next frame follows immediately.
      next += std::chrono::milliseconds(20);
      std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // CPU seconds are divided by wall seconds. For example, 0.01 s of CPU over 2.0 s gives 0.5
    // percent.
    state.counters["cpu_share_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_LightingStream50Hz)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

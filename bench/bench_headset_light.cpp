// The headset's light output: building a frame's twelve reports, and what a
// static frame costs per 20 ms tick once the throttle holds it back (target: at
// most one refresh a second when nothing changes).
#include <benchmark/benchmark.h>

#include "devices/HeadsetLightReports.h"
#include "devices/LightReportThrottle.h"
#include "platform/hid/HidBackend.h"

namespace {

device::LedColorList Frame(int seed) {
  device::LedColorList leds;
  for (int i = 0; i < 13; ++i)
    leds.push_back({static_cast<uint8_t>(seed + i), static_cast<uint8_t>(seed * 3 + i), static_cast<uint8_t>(i * 17), 255});
  return leds;
}

class NullConnection : public platform::hid::Connection {
 public:
  platform::hid::Attributes GetAttributes() const override { return {}; }
  platform::hid::Capabilities GetCapabilities() const override { return {}; }
  std::vector<uint8_t> GetReportDescriptor() const override { return {}; }
  int Read(uint8_t*, size_t, int) override { return 0; }
  int Write(const uint8_t*, size_t, int) override { return 0; }
  bool SetOutputReport(const uint8_t*, size_t) override {
    ++reports;
    return true;
  }
  void Cancel() override {}
  int64_t reports = 0;
};

void BM_BuildAndSendChangingFrame(benchmark::State& state) {
  NullConnection c;
  int seed = 0;
  for (auto _ : state) {
    const auto frame = devices::HeadsetLightReports::Build(Frame(++seed));
    benchmark::DoNotOptimize(devices::HeadsetLightReports::Send(c, frame));
  }
  state.counters["reports_per_frame"] = static_cast<double>(c.reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildAndSendChangingFrame);

// One simulated minute of 20 ms ticks with a static frame: the reports sent per second.
void BM_StaticFrameMinute(benchmark::State& state) {
  const device::LedColorList leds = Frame(7);
  int64_t reports = 0;
  for (auto _ : state) {
    NullConnection c;
    devices::LightReportThrottle throttle;
    for (int64_t now = 0; now < 60000; now += 20) {
      const auto frame = devices::HeadsetLightReports::Build(leds);
      if (!throttle.Due(frame, now)) continue;
      if (devices::HeadsetLightReports::Send(c, frame)) throttle.Sent(frame, now);
    }
    reports = c.reports;
  }
  state.counters["frames_per_second"] = static_cast<double>(reports) / 12.0 / 60.0;
  state.counters["reports_per_second"] = static_cast<double>(reports) / 60.0;
}
BENCHMARK(BM_StaticFrameMinute);

}  // namespace

BENCHMARK_MAIN();

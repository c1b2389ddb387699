// The light thread of the headset and the mousepad: what one counted tick
// costs for each effect (its step, then the per-LED overlay pass), with and
// without a full overlay list. The thread runs at most 64 such ticks a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "devices/HeadsetLighting.h"

namespace {

using devices::HeadsetLighting;

void BM_EffectTick(benchmark::State& state) {
  const int effect = static_cast<int>(state.range(0));
  const bool pad = state.range(1) != 0;
  const bool overlays = state.range(2) != 0;
  HeadsetLighting l(pad ? 15 : 13, pad ? HeadsetLighting::Wave::Mousepad : HeadsetLighting::Wave::Headset,
                    [] { return true; });
  device::LightInfo info;
  info.SelectItem = static_cast<uint8_t>(effect);
  info.Light = 5;
  info.Speed = 5;  // a step on every counted tick
  info.Fx = 1;
  info.MultiColor = 1;
  std::vector<device::LedEffectStep> custom(2);
  custom[0].LEDREGMode = 0;
  custom[0].Time = 500;
  custom[1].LEDREGMode = 4;
  custom[1].Time = 500;
  l.Apply(info, custom);
  if (overlays) {
    std::vector<device::LightListEntry> entries(15);
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].LEDREGMode = static_cast<uint8_t>(i % 5);
      entries[i].LEDBrightness = 5;
      entries[i].valid = 1;
    }
    l.ReplaceOverlays(entries);
  }
  uint32_t ms = 1000;
  HeadsetLighting::Leds leds;
  uint64_t generation = 0;
  for (auto _ : state) {
    ms += 16;
    l.Step(ms, ms);
    benchmark::DoNotOptimize(l.TakeSnapshot(leds, generation));
  }
  state.SetItemsProcessed(state.iterations());
}

// Effects 0..8 (5 is the custom sequence), headset (0) or mousepad (1), overlays off (0) or on (1).
BENCHMARK(BM_EffectTick)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}, {0}});
BENCHMARK(BM_EffectTick)->ArgsProduct({{0, 6}, {0, 1}, {1}});

}  // namespace

BENCHMARK_MAIN();

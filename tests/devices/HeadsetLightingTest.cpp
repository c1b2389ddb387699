// The light thread of the headset and the mousepad, stepped with chosen tick
// readings: the colours of a few frames of each effect, the speed intervals,
// the trails' ring marker and the per-LED overlay pass.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "devices/HeadsetLighting.h"

namespace {

using devices::HeadsetLighting;
using Wave = HeadsetLighting::Wave;
using device::LedColor;

device::LightInfo Light(int effect, int speed, int multi = 0, int fx = 1, int level = 5) {
  device::LightInfo i;
  i.SelectItem = static_cast<uint8_t>(effect);
  i.Light = static_cast<uint8_t>(level);
  i.Speed = static_cast<uint8_t>(speed);
  i.Fx = static_cast<uint8_t>(fx);
  i.MultiColor = static_cast<uint8_t>(multi);
  i.Red = 200;
  i.Green = 100;
  i.Blue = 50;
  return i;
}

HeadsetLighting::Leds Snapshot(const HeadsetLighting& l) {
  HeadsetLighting::Leds leds(static_cast<size_t>(l.LedCount()));
  uint64_t generation = ~0ull;  // any frame, changed or not
  l.TakeSnapshot(leds, generation);
  return leds;
}

// Steps the thread by one counted tick (16 ms) each time.
void Tick(HeadsetLighting& l, int n, uint32_t& ms) {
  for (int i = 0; i < n; ++i) {
    ms += 16;
    l.Step(ms, ms);
  }
}

struct FrameCase {
  const char* name;
  Wave wave;
  device::LightInfo light;
  std::vector<device::LedEffectStep> custom;
  int ticks;
  // Expected (LED index, colour); the other LEDs are not checked unless `restDark`.
  std::vector<std::pair<int, LedColor>> leds;
  bool restDark = false;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

device::LedEffectStep StaticStep(uint8_t r, uint8_t g, uint8_t b, uint8_t level) {
  device::LedEffectStep s;
  s.LEDREGMode = 1;
  s.LEDBrightness = level;
  s.red = r;
  s.green = g;
  s.blue = b;
  s.Time = 1000;
  return s;
}

// Brightness of level 5 (255) times a table value, as the effects scale it.
constexpr uint8_t Full(int v) { return static_cast<uint8_t>(255 * v / 256); }

std::vector<FrameCase> Frames() {
  return {
      // Headset wave, multi-colour: wheel entry phase + 1, 16 further per LED, 192 taken off at the wrap.
      {"HeadsetWaveColours", Wave::Headset, Light(0, 5, 1), {}, 1,
       {{0, {255, 5, 0, 255}}, {1, {255, 99, 0, 255}}, {2, {220, 255, 0, 255}}, {12, {255, 5, 0, 255}}}},
      // Backwards from phase 0 the phase is 191, so LED 0 reads entry 192, the same as entry 0.
      {"HeadsetWaveColoursBackwards", Wave::Headset, Light(0, 5, 1, 0), {}, 1,
       {{0, {255, 1, 0, 255}}, {1, {255, 81, 0, 255}}}},
      // Headset wave, single colour: pulse entry phase (3 a step), 10 further per LED, 96 taken off at the wrap.
      {"HeadsetWavePulse", Wave::Headset, Light(0, 5), {}, 1,
       {{0, {200, 100, 50, Full(30)}}, {1, {200, 100, 50, Full(65)}}, {2, {200, 100, 50, Full(109)}},
        {9, {200, 100, 50, Full(27)}}, {10, {200, 100, 50, Full(42)}}}},
      // Mousepad wave: 7 apart in both forms, pulse entry phase + 1.
      {"MousepadWaveColours", Wave::Mousepad, Light(0, 5, 1), {}, 1,
       {{0, {255, 5, 0, 255}}, {1, {255, 32, 0, 255}}, {2, {255, 81, 0, 255}}}},
      {"MousepadWavePulse", Wave::Mousepad, Light(0, 5), {}, 1,
       {{0, {200, 100, 50, Full(27)}}, {1, {200, 100, 50, Full(49)}}, {2, {200, 100, 50, Full(77)}},
        {14, {200, 100, 50, Full(33)}}}},
      {"Spectrum", Wave::Headset, Light(1, 5), {}, 1, {{0, {255, 3, 0, 255}}, {12, {255, 3, 0, 255}}}},
      {"BreathingStart", Wave::Headset, Light(2, 5), {}, 10, {{0, {200, 100, 50, Full(10)}}}},
      {"BreathingTop", Wave::Mousepad, Light(2, 5), {}, 64, {{0, {200, 100, 50, Full(255)}}, {14, {200, 100, 50, 254}}}},
      {"StaticAtLevel2", Wave::Headset, Light(3, 5, 0, 1, 2), {}, 1, {{0, {200, 100, 50, 102}}, {12, {200, 100, 50, 102}}}},
      // Flash at speed 5 flips on every step: on with wheel entry 16, then off.
      {"FlashOn", Wave::Headset, Light(4, 5, 1), {}, 1, {{0, {255, 81, 0, 255}}}},
      {"FlashOff", Wave::Headset, Light(4, 5, 1), {}, 2, {}, true},
      {"Off", Wave::Mousepad, Light(8, 5), {}, 3, {}, true},
      // Index 5 and every index above 8 play the custom sequence.
      {"CustomAt5", Wave::Headset, Light(5, 0), {StaticStep(10, 20, 30, 3)}, 1,
       {{0, {10, 20, 30, 153}}, {12, {10, 20, 30, 153}}}},
      {"CustomAt12", Wave::Mousepad, Light(12, 0), {StaticStep(10, 20, 30, 3)}, 1, {{14, {10, 20, 30, 153}}}},
      {"CustomWithoutSteps", Wave::Headset, Light(9, 0), {}, 2, {}, true},
      // Trail forward: nothing the first two steps, then the marker lights LED 0 and moves on.
      {"TrailTwoSteps", Wave::Headset, Light(6, 5), {}, 2, {}, true},
      {"TrailHead", Wave::Headset, Light(6, 5), {}, 3, {{0, {200, 100, 50, Full(215)}}}, true},
      {"TrailTail", Wave::Headset, Light(6, 5), {}, 5,
       {{0, {200, 100, 50, Full(135)}}, {1, {200, 100, 50, Full(215)}}}, true},
      // Backwards the marker goes round the end of the ring first; LED 12 is the first
      // position below the LED count it reaches (ten moves later).
      {"TrailBackwardsWraps", Wave::Headset, Light(6, 5, 0, 0), {}, 25, {{12, {200, 100, 50, Full(215)}}}},
      {"TrailBackwardsWrapsOnMousepad", Wave::Mousepad, Light(6, 5, 0, 0), {}, 21, {{14, {200, 100, 50, Full(215)}}}},
      // Pair trail: pair {1, 14} first (14 only on the mousepad), then the ring runs down to pair {7, 8}.
      {"PairTrailHead", Wave::Headset, Light(7, 5), {}, 3, {{1, {200, 100, 50, Full(215)}}}, true},
      {"PairTrailHeadOnMousepad", Wave::Mousepad, Light(7, 5), {}, 3,
       {{1, {200, 100, 50, Full(215)}}, {14, {200, 100, 50, Full(215)}}}, true},
      {"PairTrailInner", Wave::Headset, Light(7, 5), {}, 7,
       {{7, {200, 100, 50, Full(215)}}, {8, {200, 100, 50, Full(215)}}, {1, {200, 100, 50, Full(65)}}}, true},
  };
}

class HeadsetLightingFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HeadsetLightingFrames, GiveTheExpectedColours) {
  const FrameCase& c = GetParam();
  HeadsetLighting l(c.wave == Wave::Headset ? 13 : 15, c.wave, [] { return true; });
  l.Apply(c.light, c.custom);
  uint32_t ms = 1000;
  Tick(l, c.ticks, ms);
  const auto leds = Snapshot(l);
  std::vector<bool> checked(leds.size());
  for (const auto& [i, colour] : c.leds) {
    ASSERT_LT(size_t(i), leds.size());
    checked[size_t(i)] = true;
    const LedColor& got = leds[size_t(i)];
    EXPECT_EQ(got, colour) << "LED " << i << ": " << int(got.red) << "," << int(got.green) << "," << int(got.blue)
                           << " @" << int(got.brightness);
  }
  if (!c.restDark) return;
  for (size_t i = 0; i < leds.size(); ++i) {
    if (checked[i]) continue;
    EXPECT_EQ(leds[i].brightness, 0) << "LED " << i << " is lit";
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, HeadsetLightingFrames, ::testing::ValuesIn(Frames()),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
  int speed;
  int ticksPerStep;
};

class HeadsetLightingInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(HeadsetLightingInterval, StepRunsWhenTheCountReachesTheSpeedsInterval) {
  // Multi-colour wave: each step moves LED 0 to the next wheel colour.
  HeadsetLighting l(13, Wave::Headset, [] { return true; });
  l.Apply(Light(0, GetParam().speed, 1), {});
  uint32_t ms = 1000;
  int steps = 0;
  auto last = Snapshot(l);
  for (int i = 0; i < 56; ++i) {
    Tick(l, 1, ms);
    const auto now = Snapshot(l);
    if (now[0] != last[0]) ++steps;
    last = now;
  }
  EXPECT_EQ(steps, 56 / GetParam().ticksPerStep);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HeadsetLightingInterval,
                         ::testing::Values(IntervalCase{0, 28}, IntervalCase{2, 18}, IntervalCase{4, 7},
                                           IntervalCase{5, 1}));

TEST(HeadsetLighting, AReadingTheClockHasNotMovedFromCountsNothing) {
  HeadsetLighting l(13, Wave::Headset, [] { return true; });
  l.Apply(Light(1, 5), {});
  for (int i = 0; i < 10; ++i) l.Step(5000, 5000);
  // One counted tick: spectrum at phase 1.
  EXPECT_EQ(Snapshot(l)[0], (LedColor{255, 3, 0, 255}));
}

TEST(HeadsetLighting, AnEffectChangePutsTheMarkerBackSoTheTrailStartsLitAgain) {
  for (int trail : {HeadsetLighting::kTrailEffect, HeadsetLighting::kPairTrailEffect}) {
    HeadsetLighting l(13, Wave::Headset, [] { return true; });
    l.Apply(Light(trail, 5), {});
    uint32_t ms = 1000;
    Tick(l, 9, ms);
    // Another effect for a while, then the trail again: its marker is back at the start.
    l.Apply(Light(3, 5), {});
    Tick(l, 4, ms);
    l.Apply(Light(trail, 5), {});
    Tick(l, 3, ms);
    const auto leds = Snapshot(l);
    const int head = trail == HeadsetLighting::kTrailEffect ? 0 : 1;
    EXPECT_EQ(leds[size_t(head)].brightness, Full(215)) << "trail " << trail;
    for (size_t i = 0; i < leds.size(); ++i) {
      if (int(i) == head) continue;
      EXPECT_EQ(leds[i].brightness, 0) << "trail " << trail << " LED " << i;
    }
  }
}

TEST(HeadsetLighting, TheTrailLightsEveryLedOnceARound) {
  HeadsetLighting l(13, Wave::Headset, [] { return true; });
  l.Apply(Light(6, 5, 1), {});
  uint32_t ms = 1000;
  std::vector<bool> lit(13);
  for (int i = 0; i < 3 + 2 * 23; ++i) {
    Tick(l, 1, ms);
    const auto leds = Snapshot(l);
    for (size_t k = 0; k < leds.size(); ++k)
      if (leds[k].brightness > 0) lit[k] = true;
  }
  for (size_t k = 0; k < lit.size(); ++k) EXPECT_TRUE(lit[k]) << "LED " << k << " stayed dark";
}

device::LightListEntry Overlay(uint8_t mode, uint8_t valid, uint8_t r, uint8_t g, uint8_t b) {
  device::LightListEntry e;
  e.LEDREGMode = mode;
  e.LEDBrightness = 5;
  e.red = r;
  e.green = g;
  e.blue = b;
  e.valid = valid;
  return e;
}

TEST(HeadsetLighting, TheOverlayPassRunsOnEveryCountedTickOverTheEffect) {
  HeadsetLighting l(13, Wave::Headset, [] { return true; });
  l.Apply(Light(3, 0), {});
  // LED 0 static, LED 1 an invalid breathing entry (acts not), LED 2 off; entries beyond the LEDs are skipped.
  std::vector<device::LightListEntry> entries(20);
  entries[0] = Overlay(1, 0, 1, 2, 3);
  entries[1] = Overlay(0, 0, 9, 9, 9);
  entries[2] = Overlay(4, 0, 0, 0, 0);
  for (size_t i = 3; i < entries.size(); ++i) entries[i] = Overlay(1, 1, 7, 7, 7);
  entries[5] = {};
  entries[5].LEDREGMode = 9;  // no such mode: acts not
  l.ReplaceOverlays(entries);
  uint32_t ms = 1000;
  // Speed 0: the effect has not stepped yet, the overlays already show.
  Tick(l, 1, ms);
  auto leds = Snapshot(l);
  EXPECT_EQ(leds[0], (LedColor{1, 2, 3, 255}));
  EXPECT_EQ(leds[1].brightness, 0);
  EXPECT_EQ(leds[3], (LedColor{7, 7, 7, 255}));
  Tick(l, 27, ms);
  leds = Snapshot(l);
  EXPECT_EQ(leds[0], (LedColor{1, 2, 3, 255}));
  EXPECT_EQ(leds[1], (LedColor{200, 100, 50, 255}));
  EXPECT_EQ(leds[2], LedColor{});
  EXPECT_EQ(leds[5], (LedColor{200, 100, 50, 255}));
  EXPECT_EQ(leds[12], (LedColor{7, 7, 7, 255}));
}

TEST(HeadsetLighting, ASnapshotIsTakenOnlyWhenAPassChangedAColour) {
  HeadsetLighting l(13, Wave::Headset, [] { return true; });
  l.Apply(Light(3, 5), {});
  HeadsetLighting::Leds leds;
  uint64_t generation = 0;
  // Nothing computed yet: what the device's list holds stays.
  EXPECT_FALSE(l.TakeSnapshot(leds, generation));
  uint32_t ms = 1000;
  Tick(l, 1, ms);
  ASSERT_TRUE(l.TakeSnapshot(leds, generation));
  EXPECT_EQ(leds[4], (LedColor{200, 100, 50, 255}));
  Tick(l, 5, ms);
  EXPECT_FALSE(l.TakeSnapshot(leds, generation));
}

TEST(HeadsetLighting, TheThreadRunsOnlyWhileTheDeviceIsOpen) {
  std::atomic<bool> open{false};
  HeadsetLighting l(13, Wave::Headset, [&] { return open.load(); });
  l.Apply(Light(3, 5), {});
  l.Start();
  ASSERT_TRUE(l.IsRunning());
  HeadsetLighting::Leds leds;
  uint64_t generation = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(l.TakeSnapshot(leds, generation));
  open = true;
  for (int i = 0; i < 200 && !l.TakeSnapshot(leds, generation); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(leds.size(), 13u);
  EXPECT_EQ(leds[0], (LedColor{200, 100, 50, 255}));
  l.Stop();
  EXPECT_FALSE(l.IsRunning());
}

}  // namespace

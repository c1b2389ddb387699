// The mouse's light preview stepped with chosen tick readings.
#include <gtest/gtest.h>

#include "device/EffectTables.h"
#include "devices/MouseLighting.h"

namespace {

using devices::MouseLighting;

// Brightness 5, Fx 1 and the colour 200/100/50 are fixed; tests vary the effect, the speed and the
// multi-colour flag.
device::LightInfo Light(uint8_t effect, uint8_t speed, uint8_t multi = 0) {
  device::LightInfo i;
  i.SelectItem = effect;
  i.Light = 5;
  i.Speed = speed;
  i.Fx = 1;
  i.MultiColor = multi;
  i.Red = 200;
  i.Green = 100;
  i.Blue = 50;
  return i;
}

// Copies the current LEDs; the generation count is discarded.
MouseLighting::Leds Snapshot(MouseLighting& l) {
  MouseLighting::Leds leds{};
  uint64_t generation = 0;
  l.TakeSnapshot(leds, generation);
  return leds;
}

// Steps the preview by one counted tick (16 ms) each time.
struct Clock {
  uint32_t ms = 1000;
  void Tick(MouseLighting& l, int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Each tick advances 16 ms from 1000 and passes the same reading as both Step arguments.
      ms += 16;
      l.Step(ms, ms);
    }
  }
};

TEST(MouseLightingTest, ReactiveStaysDarkUntilTriggeredThenFadesIn17Steps) {
  MouseLighting l([] { return true; });
  l.Apply(Light(6, 5), {});
  Clock c;
  c.Tick(l, 5);
  for (const auto& led : Snapshot(l)) EXPECT_EQ(led.brightness, 0);
  ASSERT_TRUE(l.TriggerReactive());
  std::vector<int> seen;
  for (int i = 0; i < 18; ++i) {
    c.Tick(l);
    seen.push_back(Snapshot(l)[0].brightness);
  }
  // Full at once, then 17 steps of 15 down to dark.
  EXPECT_EQ(seen[0], 255 * 255 / 256);
  // Brightness is scaled by 255/256: full 255 reads 254 and one step down, 240, reads 239. 255 −
  // 17 × 15 = 0 is reached on the eighteenth tick.
  EXPECT_EQ(seen[1], 240 * 255 / 256);
  EXPECT_GT(seen[16], 0);
  EXPECT_EQ(seen[17], 0);
  for (const auto& led : Snapshot(l)) EXPECT_EQ(led.brightness, 0);
}

TEST(MouseLightingTest, TriggerOutsideTheReactiveEffectDoesNothing) {
  MouseLighting l([] { return true; });
  // Effect 3 is not the reactive effect, so the trigger reports false.
  l.Apply(Light(3, 5), {});
  EXPECT_FALSE(l.TriggerReactive());
}

struct IntervalCase {
  uint8_t speed;
  int ticksPerStep;
};

class MouseLightingInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(MouseLightingInterval, StepRunsWhenTheCountReachesTheSpeedsInterval) {
  // Multi-colour wave: each step moves LED 0 to the next wheel colour, so a change counts a step.
  MouseLighting l([] { return true; });
  l.Apply(Light(0, GetParam().speed, 1), {});
  Clock c;
  int steps = 0;
  auto last = Snapshot(l);
  for (int i = 0; i < 56; ++i) {
    c.Tick(l);
    const auto now = Snapshot(l);
    if (now[0] != last[0]) ++steps;
    last = now;
  }
  // Expected counts over 56 ticks: speed 0 steps every 28 ticks (2 steps), 3 every 13 (4), 4 every
  // 7 (8), and 5 and 9 every tick (56).
  EXPECT_EQ(steps, 56 / GetParam().ticksPerStep);
}

INSTANTIATE_TEST_SUITE_P(Speeds, MouseLightingInterval,
                         ::testing::Values(IntervalCase{0, 28}, IntervalCase{3, 13}, IntervalCase{4, 7},
                                           IntervalCase{5, 1}, IntervalCase{9, 1}));

TEST(MouseLightingTest, WaveGroupsShareAPulseValueSevenApart) {
  MouseLighting l([] { return true; });
  l.Apply(Light(0, 5), {});
  Clock c;
  c.Tick(l);
  const auto leds = Snapshot(l);
  const auto& groups = MouseLighting::Groups();
  ASSERT_EQ(groups.size(), 7u);
  // Forward from phase 0: the first step sets phase 1, so group 0 reads pulse entry 2.
  for (size_t g = 0; g < groups.size(); ++g) {
    // Group g reads pulse entry (2 + 7g) mod 96, so group 6 reads entry 44; red stays 200 in every
    // group.
    const int expected = 255 * device::kPulseTable[(2 + 7 * g) % 96] / 256;
    for (int i : groups[g]) {
      EXPECT_EQ(leds[size_t(i)].brightness, expected) << "group " << g << " led " << i;
      EXPECT_EQ(leds[size_t(i)].red, 200);
    }
  }
}

TEST(MouseLightingTest, TrailHeadRunsForwardWithAFadingTail) {
  MouseLighting l([] { return true; });
  l.Apply(Light(5, 5), {});
  Clock c;
  c.Tick(l, 3);
  const auto leds = Snapshot(l);
  const auto& groups = MouseLighting::Groups();
  auto level = [&](size_t g) { return leds[size_t(groups[g][0])].brightness; };
  // Three steps: the head is on group 2, groups 0 and 1 fade behind it, the rest are still dark.
  EXPECT_GT(level(2), level(1));
  EXPECT_GE(level(1), level(0));
  for (size_t g = 3; g < groups.size(); ++g) EXPECT_EQ(level(g), 0) << g;
  // Every LED of group 2 equals the group's first LED, so the head is lit as one group.
  for (int i : groups[2]) EXPECT_EQ(leds[size_t(i)], leds[size_t(groups[2][0])]);
}

TEST(MouseLightingTest, CustomEffectWithoutStepsIsDark) {
  MouseLighting l([] { return true; });
  l.Apply(Light(3, 5), {});
  Clock c;
  c.Tick(l);
  EXPECT_GT(Snapshot(l)[0].brightness, 0);
  l.Apply(Light(11, 5), {});
  c.Tick(l);
  EXPECT_EQ(Snapshot(l)[0].brightness, 0);
}

TEST(MouseLightingTest, PulseTableRisesThenFallsSymmetrically) {
  EXPECT_EQ(device::kPulseTable[0], 22);
  EXPECT_EQ(device::kPulseTable[47], 255);
  EXPECT_EQ(device::kPulseTable[48], 255);
  EXPECT_EQ(device::kPulseTable[95], 22);
  // Entries 47 and 48 hold the 255 peak, and entry i mirrors entry 95 − i across the 96 entries.
  for (size_t i = 0; i < 48; ++i) EXPECT_EQ(device::kPulseTable[i], device::kPulseTable[95 - i]);
}

}  // namespace

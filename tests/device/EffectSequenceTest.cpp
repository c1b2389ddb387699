/*
 * Tests device::EffectSequence, which holds the steps given to Replace. On each Run with the
 * current millisecond time, it writes the current step's effect into the LED list. The tests check
 * how long each step lasts and that the list loops, and that an empty list darkens every key. They
 * also check which modes light keys alike, dim them or colour them apart, and that zero-length
 * steps do not stall Run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LedPrinters.h"
#include "device/EffectSequence.h"
#include "device/EffectTables.h"

namespace {

using device::LedColor;
using device::LedEffectStep;

// Brightness 5 and direction 1 are fixed. Red is the value the timing test reads back to tell
// steps apart.
LedEffectStep Step(uint8_t mode, uint32_t timeMs, uint8_t red) {
  LedEffectStep s;
  s.LEDREGMode = mode;
  s.LEDBrightness = 5;
  s.LEDDirection = 1;
  s.red = red;
  s.Time = timeMs;
  return s;
}

TEST(EffectSequence, EachStepLastsItsTime) {
  device::EffectSequence seq;
  seq.Replace({Step(1, 1000, 100), Step(1, 2000, 200)});
  std::vector<LedColor> leds(4);
  // Run every 16 ms for 6 s; note when the shown colour changes.
  std::vector<std::pair<uint32_t, int>> changes;
  int last = -1;
  // Starting at 10000 ms shows that timing counts from the first Run, not from zero. With 16 ms
  // ticks, each change may land up to 16 ms late.
  for (uint32_t ms = 10000; ms < 16000; ms += 16) {
    seq.Run(leds, ms);
    if (leds[0].red != last) {
      last = leds[0].red;
      changes.push_back({ms - 10000, last});
    }
  }
  ASSERT_GE(changes.size(), 4u);
  EXPECT_EQ(changes[0], (std::pair<uint32_t, int>{0, 100}));
  EXPECT_NEAR(changes[1].first, 1000, 16);
  EXPECT_EQ(changes[1].second, 200);
  // After the 1000 ms and 2000 ms steps the list starts over, so red is back to 100 at 3000 ms.
  EXPECT_NEAR(changes[2].first, 3000, 16);
  EXPECT_EQ(changes[2].second, 100);
  EXPECT_NEAR(changes[3].first, 4000, 16);
}

TEST(EffectSequence, AnEmptyListTurnsEveryKeyOff) {
  device::EffectSequence seq;
  std::vector<LedColor> leds(3, LedColor{1, 2, 3, 4});
  seq.Run(leds, 0);
  for (const auto& c : leds) EXPECT_EQ(c, LedColor{});
}

struct ModeCase {
  const char* name;
  uint8_t mode;
  bool allSame;
  bool dark;
};

class SequenceModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SequenceModes, PickTheStepsEffect) {
  const ModeCase c = GetParam();
  device::EffectSequence seq;
  seq.Replace({Step(c.mode, 100000, 50)});
  // Starting every entry at {9, 9, 9, 9} means a mode that wrote nothing would fail the dark
  // check.
  std::vector<LedColor> leds(5, LedColor{9, 9, 9, 9});
  for (int i = 0; i < 3; ++i) seq.Run(leds, 1000 + i);
  bool same = true, dark = true;
  for (const auto& l : leds) {
    same = same && l == leds[0];
    dark = dark && l.brightness == 0;
  }
  EXPECT_EQ(same, c.allSame) << c.name;
  EXPECT_EQ(dark, c.dark) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceModes,
                         ::testing::Values(ModeCase{"static", 1, true, false}, ModeCase{"rainbow", 4, false, false},
                                           ModeCase{"cycle", 5, true, false}, ModeCase{"unknown", 3, true, true},
                                           ModeCase{"hostile", 200, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EffectSequence, RainbowSpacesKeys12HuesApart) {
  device::EffectSequence seq;
  seq.Replace({Step(4, 100000, 0)});
  std::vector<LedColor> leds(3);
  seq.Run(leds, 0);
  const int phase = 1;  // forward from 0
  // Key i shows wheel index 1 + 12 × i, which gives 1, 13 and 25, at level 5, which is brightness
  // 255.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(leds[static_cast<size_t>(i)], device::MakeLedColor(device::WheelColor(phase + 12 * i), 255)) << i;
}

TEST(EffectSequence, StepsOfZeroTimeNeverStallThePass) {
  device::EffectSequence seq;
  // Every step has zero length, so each one is always already over. Run must still return, with a
  // non-negative current step.
  seq.Replace(std::vector<LedEffectStep>(1000, Step(1, 0, 1)));
  std::vector<LedColor> leds(2);
  for (uint32_t ms = 0; ms < 200; ++ms) seq.Run(leds, ms);
  EXPECT_GE(seq.CurrentStep(), 0);
}

}  // namespace

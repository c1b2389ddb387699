/*
 * Tests LightingEngine, which keeps one colour per key and changes it through per-mode generators.
 * A test starts a mode with SetMirror then StartMode. It then either calls RunGenerator for
 * exactly one run, or calls Pass with a tick and a millisecond count; Pass runs the generator only
 * once enough counted ticks reach the mode's threshold for its speed. Key events, music levels and
 * overlays feed extra state into the same runs. Results are read through Colours, Level, Plane,
 * Phase and MusicLevels, and the static tables in keyboard::lighting are checked directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "device/EffectTables.h"
#include "device/TickCounter.h"
#include "keyboard/LightingEngine.h"

namespace {

using device::LedColor;
using keyboard::LightingEngine;
namespace L = keyboard::lighting;

// Every test colour is 200, 100, 50. Speed 0, single colour, brightness level 5 and direction 1
// are the defaults.
device::LightInfo Info(uint8_t mode, uint8_t speed = 0, uint8_t multi = 0, uint8_t light = 5, uint8_t fx = 1) {
  device::LightInfo info;
  info.SelectItem = mode;
  info.Speed = speed;
  info.MultiColor = multi;
  info.Light = light;
  info.Fx = fx;
  info.Red = 200;
  info.Green = 100;
  info.Blue = 50;
  return info;
}

// A fake 1 ms clock read once per millisecond, through the shared tick clock.
struct FakeClock {
  // Each step of Run is one millisecond. The tick passed is QuantiseToTick(ms), so several
  // milliseconds can share one tick while the raw ms still advances.
  uint64_t ms = 1000;
  // Passes the engine for `duration` ms; returns how many generator runs changed the phase or colours.
  void Run(LightingEngine& e, int duration) {
    for (int i = 0; i < duration; ++i, ++ms) e.Pass(device::QuantiseToTick(ms), static_cast<uint32_t>(ms));
  }
};

// The info is mirrored first, so StartMode starts from it.
void Start(LightingEngine& e, const device::LightInfo& info) {
  e.SetMirror(info);
  e.StartMode();
}

// A key counts as lit when its level is at least kLitLevel.
int LitKeys(const LightingEngine& e) {
  int lit = 0;
  for (int k = 0; k < LightingEngine::kKeys; ++k)
    if (e.Level(k) >= LightingEngine::kLitLevel) ++lit;
  return lit;
}

// --- first frames -------------------------------------------------------------------

TEST(LightingEngine, StaticSingleColourLightsEveryKeyAtTheBrightness) {
  LightingEngine e;
  // Brightness level 3 sets alpha 153 on every key.
  Start(e, Info(1, 0, 0, 3));
  e.RunGenerator(0);
  for (const LedColor& c : e.Colours()) ASSERT_EQ(c, (LedColor{200, 100, 50, 153}));
}

TEST(LightingEngine, StaticMulticolourPaintsTheRingsFromTheCentre) {
  LightingEngine e;
  Start(e, Info(1, 0, 1));
  e.RunGenerator(0);
  // The centre key 49 gets wheel value 138, key 28 gets 126, key 7 gets 114, and the outer keys 0
  // and 84 both get 42.
  struct {
    int key, wheel;
  } cases[] = {{49, 138}, {28, 126}, {7, 114}, {0, 42}, {84, 42}};
  for (auto c : cases)
    EXPECT_EQ(e.Colours()[static_cast<size_t>(c.key)], device::MakeLedColor(device::WheelColor(c.wheel), 255)) << c.key;
}

TEST(LightingEngine, PresetColourFollowsTheDirectionValue) {
  // Directions 1, 2 and 3 select wheel values 25, 70 and 95. Both 0 and 9 give 174.
  const std::vector<std::pair<uint8_t, int>> cases = {{1, 25}, {2, 70}, {3, 95}, {0, 174}, {9, 174}};
  for (auto [fx, wheel] : cases) {
    LightingEngine e;
    Start(e, Info(17, 0, 0, 5, fx));
    e.RunGenerator(0);
    EXPECT_EQ(e.Colours()[60], device::MakeLedColor(device::WheelColor(wheel), 255)) << int{fx};
  }
}

struct FirstRunCase {
  const char* name;
  uint8_t mode;
  uint8_t speed;
  int firstRunTick;  // counted ticks until the generator first runs
};

class FirstRuns : public ::testing::TestWithParam<FirstRunCase> {};

// The generator runs after its threshold of counted ticks at the speed; before that the colours stay as they were.
TEST_P(FirstRuns, ComeAfterTheThresholdOfCountedTicks) {
  const FirstRunCase c = GetParam();
  LightingEngine e;
  Start(e, Info(c.mode, c.speed, 0, 5));
  const LightingEngine::Leds before = e.Colours();
  uint32_t tick = 0;
  for (int t = 1; t < c.firstRunTick; ++t) {
    tick += 16;
    e.Pass(tick, tick);
  }
  EXPECT_EQ(e.Colours(), before) << c.name << ": ran too early";
  tick += 16;
  e.Pass(tick, tick);
  EXPECT_NE(e.Colours(), before) << c.name << ": did not run";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRuns,
    ::testing::Values(FirstRunCase{"static_speed0", 1, 0, 8}, FirstRunCase{"static_speed3", 1, 3, 2},
                      FirstRunCase{"static_speed5", 1, 5, 1}, FirstRunCase{"spectrum_speed1", 3, 1, 6},
                      FirstRunCase{"rainbow_speed0", 15, 0, 5}, FirstRunCase{"rings_any_speed", 18, 5, 4},
                      FirstRunCase{"random_breathing_speed0", 30, 0, 1}, FirstRunCase{"music", 21, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Timing runs between two wraps, so the start offset is excluded. The 40000 ms cap stops the loop
// if the phase never wraps.
TEST(LightingEngine, BreathingAtSpeedZeroTakesSixteenSecondsOnAMillisecondClock) {
  // 128 phases, each 8 ticks of 15.625 ms.
  LightingEngine e;
  Start(e, Info(2, 0, 0, 5));
  FakeClock clock;
  int wraps = 0;
  uint8_t last = e.Phase();
  uint64_t firstWrap = 0, secondWrap = 0;
  for (int i = 0; i < 40000 && wraps < 2; ++i) {
    clock.Run(e, 1);
    // A phase lower than the last one means it wrapped past its end.
    if (e.Phase() < last) {
      (wraps == 0 ? firstWrap : secondWrap) = clock.ms;
      ++wraps;
    }
    last = e.Phase();
  }
  ASSERT_EQ(wraps, 2);
  EXPECT_NEAR(static_cast<double>(secondWrap - firstWrap), 16000.0, 20.0);
}

// These modes have no generator of their own. The table gives −1 for 0, 28 and 31. A single pass
// plays the one-step custom sequence, so key 5 shows red 9 at brightness 5, which is alpha 255.
TEST(LightingEngine, ModesOutsideTheTablePlayTheCustomSequence) {
  for (int mode : {0, 28, 31, 200, 255}) {
    LightingEngine e;
    Start(e, Info(static_cast<uint8_t>(mode)));
    device::LedEffectStep step;
    step.LEDREGMode = 1;
    step.LEDBrightness = 5;
    step.red = 9;
    step.Time = 1000;
    e.Sequence().Replace({step});
    e.Pass(16, 16);
    EXPECT_EQ(e.Colours()[5], (LedColor{9, 0, 0, 255})) << mode;
  }
}

// The custom colour's own alpha of 0 is replaced by brightness level 2, which is alpha 102.
TEST(LightingEngine, CustomColoursTakeTheBrightnessAsAlpha) {
  LightingEngine e;
  LightingEngine::Leds custom{};
  custom[3] = {1, 2, 3, 0};
  e.SetCustomColours(custom);
  Start(e, Info(19, 0, 0, 2));
  e.RunGenerator(0);
  EXPECT_EQ(e.Colours()[3], (LedColor{1, 2, 3, 102}));
}

// Brightness level 4 is alpha 201.
TEST(LightingEngine, ScreenFollowGivesEveryKeyTheColourAtTheBrightness) {
  LightingEngine e;
  Start(e, Info(22, 0, 0, 4));
  e.SetScreenColour({10, 200, 30});
  e.RunGenerator(0);
  for (const LedColor& c : e.Colours()) ASSERT_EQ(c, (LedColor{10, 200, 30, 201}));
}

// Mode 20 replaces the lit static colours with all-zero colours.
TEST(LightingEngine, OffDarkensEveryKey) {
  LightingEngine e;
  Start(e, Info(1));
  e.RunGenerator(0);
  Start(e, Info(20));
  e.RunGenerator(0);
  for (const LedColor& c : e.Colours()) ASSERT_EQ(c, LedColor{});
}

// The test has no expectations. It covers modes 0 to 31, then every 37th up to 254, with speed
// 200, both directions, layout 5 and the out-of-range keys 170 and −1. It passes if every run
// completes.
TEST(LightingEngine, EveryModeRunsWithinItsArraysAtEverySpeedAndDirection) {
  for (int mode = 0; mode < 256; mode += (mode < 32 ? 1 : 37)) {
    for (uint8_t speed : {0, 5, 200}) {
      for (uint8_t fx : {0, 1}) {
        LightingEngine e;
        e.SetLayoutIndex(5);
        Start(e, Info(static_cast<uint8_t>(mode), speed, 1, 9, fx));
        for (int key : {0, 49, 62, 115, 169, 170, -1}) e.OnKeyEvent(key, true);
        FakeClock clock;
        clock.Run(e, 3000);
        for (int key : {0, 49, 62}) e.OnKeyEvent(key, false);
        clock.Run(e, 500);
      }
    }
  }
}

// --- key reactions --------------------------------------------------------------------

TEST(LightingEngine, ReactiveRippleSeedsThePlanesAtThePressedKey) {
  LightingEngine e;
  Start(e, Info(6));
  // Each plane holds one bit per row for each column. After one run, plane 0 has moved one column
  // left and plane 1 one column right.
  e.OnKeyEvent(49, true);  // column 9, row 2
  for (int p = 0; p < 4; ++p) EXPECT_EQ(e.Plane(p, 9), 1 << 2) << p;
  e.OnKeyEvent(28, false);  // releases do not seed
  EXPECT_EQ(e.Plane(0, 9), 1 << 2);
  e.RunGenerator(0);
  EXPECT_EQ(e.Level(49), 255);
  EXPECT_EQ(e.Plane(0, 8), 1 << 2) << "the left plane moved one column";
  EXPECT_EQ(e.Plane(1, 10), 1 << 2);
}

TEST(LightingEngine, ReactiveUsesTheLayoutFiveMatrixForTheTradedKeys) {
  // Key 62 is column 15, row 2 on layout 0, but column 14, row 3 on layout 5.
  for (auto [layout, column, row] : std::vector<std::tuple<int, int, int>>{{0, 15, 2}, {5, 14, 3}}) {
    LightingEngine e;
    e.SetLayoutIndex(layout);
    Start(e, Info(4));
    e.OnKeyEvent(62, true);
    EXPECT_EQ(e.Plane(0, column), 1 << row) << "layout " << layout;
  }
}

// A press sets the key's level to 255. After release, ten runs bring it to 205, and the
// neighbouring key 31 stays at 0.
TEST(LightingEngine, KeyFadeLightsPressedKeysAndLetsReleasedOnesFade) {
  LightingEngine e;
  Start(e, Info(8));
  e.OnKeyEvent(30, true);
  EXPECT_EQ(e.Level(30), 255);
  e.OnKeyEvent(30, false);
  for (int i = 0; i < 10; ++i) e.RunGenerator(0);
  EXPECT_EQ(e.Level(30), 205);
  EXPECT_EQ(e.Level(31), 0);
}

TEST(LightingEngine, OtherModesIgnoreKeyEvents) {
  LightingEngine e;
  Start(e, Info(3));
  e.OnKeyEvent(49, true);
  EXPECT_EQ(e.Level(49), 0);
  EXPECT_EQ(e.Plane(0, 9), 0);
}

// --- music rhythm -------------------------------------------------------------------

std::unique_ptr<LightingEngine> MakeMusic(uint8_t style, uint8_t seven = 0) {
  // Music style, a blue background of 90, a red foreground of 250 and the seven-colour flag are
  // set before mode 21 starts.
  auto engine = std::make_unique<LightingEngine>();
  LightingEngine& e = *engine;
  LightingEngine::Audio a;
  a.mode = style;
  a.background = {0, 0, 90};
  a.foreground = {250, 0, 0};
  a.sevenColour = seven;
  e.SetAudio(a);
  Start(e, Info(21, 0, 0, 5));
  return engine;
}

// All 25 levels are set to the same value.
void Feed(LightingEngine& e, int level) {
  std::vector<int> levels(25, level);
  e.OnMusicLevels(levels.data(), 25);
}

// After 40 silent runs no key is lit. Every style but 3 shows the background at full alpha on key
// 49.
TEST(MusicRhythm, SilenceLightsNoKeyAndSettlesOnTheBackground) {
  for (uint8_t style : {0, 1, 3, 4, 5, 6}) {
    auto eEngine = MakeMusic(style);
    LightingEngine& e = *eEngine;
    for (int run = 0; run < 40; ++run) {
      Feed(e, 0);
      e.RunGenerator(0);
    }
    EXPECT_EQ(LitKeys(e), 0) << "style " << int{style};
    if (style != 3) {
      EXPECT_EQ(e.Colours()[49], (LedColor{0, 0, 90, 255})) << "style " << int{style};
    }
  }
}

struct BarsCase {
  const char* name;
  uint8_t style;
  int level;
  std::vector<int> lit;    // keys that must be lit
  std::vector<int> unlit;  // keys that must not be
};

class MusicBars : public ::testing::TestWithParam<BarsCase> {};

TEST_P(MusicBars, LightTheRowsAndColumnsTheLevelReaches) {
  const BarsCase c = GetParam();
  auto eEngine = MakeMusic(c.style);
  LightingEngine& e = *eEngine;
  Feed(e, c.level);
  e.RunGenerator(0);
  for (int k : c.lit) EXPECT_GE(e.Level(k), LightingEngine::kLitLevel) << c.name << " key " << k;
  for (int k : c.unlit) EXPECT_LT(e.Level(k), LightingEngine::kLitLevel) << c.name << " key " << k;
  // Drawing a set of levels clears it, so the next run sees silence unless new levels arrive.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(e.MusicLevels()[static_cast<size_t>(i)], 0) << "each set is drawn once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicBars,
    ::testing::Values(
        // Column bars: full level lights rows 1..5, far above it row 0 as well.
        BarsCase{"columns_full", 0, 2000, {21, 105, 115, 58}, {0, 12}},
        BarsCase{"columns_far_above", 0, 1000000, {0, 12, 105}, {}},
        BarsCase{"columns_int_max", 0, INT_MAX, {0, 105}, {}}, BarsCase{"columns_negative", 0, -5000, {}, {0, 105}},
        // Split bars at full level: left columns 2..8, right 9..19.
        BarsCase{"split_full", 1, 2000, {0, 5, 6, 12}, {}},
        // Above 2000 these styles read a height of 500 (a low bar).
        BarsCase{"split_above", 1, 5000, {}, {0, 5}}, BarsCase{"rows_loud", 5, 857, {0, 12, 105, 106}, {107}},
        BarsCase{"rows_above", 5, INT_MAX, {}, {12}}, BarsCase{"alternating_loud", 6, 3000, {0, 12, 21}, {}},
        BarsCase{"peaks_full", 4, 2000, {105}, {}}, BarsCase{"rings_full", 3, 2000, {49, 28, 0}, {}},
        BarsCase{"rings_silence", 3, 0, {}, {49}}),
    [](const auto& info) { return std::string(info.param.name); });

// Column bars light key 105 in the foreground red with alpha 254.
TEST(MusicRhythm, ColumnBarsDrawLitKeysInTheForegroundOrTheColumnsWheelColour) {
  auto eEngine = MakeMusic(0);
  LightingEngine& e = *eEngine;
  Feed(e, 2000);
  e.RunGenerator(0);
  EXPECT_EQ(e.Colours()[105], (LedColor{250, 0, 0, 254}));
  auto sevenEngine = MakeMusic(0, 1);
  LightingEngine& seven = *sevenEngine;
  Feed(seven, 2000);
  seven.RunGenerator(0);
  // Column 2: hue (phase 0 + 10 x 3) before the phase moves.
  EXPECT_EQ(seven.Colours()[105], device::MakeLedColor(device::WheelColor(30), 254));
}

TEST(MusicRhythm, BarsDrainFromTheTopWhenTheMusicStops) {
  auto eEngine = MakeMusic(0);
  LightingEngine& e = *eEngine;
  Feed(e, 2000);
  e.RunGenerator(0);
  // No new levels arrive for this run. Row 1 (key 21) dims, while row 5 (key 105) stays at 255.
  e.RunGenerator(0);  // silence now: row 1 fades (nothing lit above it), row 5 waits for row 4
  EXPECT_LT(e.Level(21), 255);
  EXPECT_EQ(e.Level(105), 255);
}

// The copy takes at most 25 values. A shorter input zeroes the rest, and a null pointer or a
// negative count clears all of them.
TEST(MusicRhythm, LevelCopiesTakeAtMostTwentyFiveAndZeroTheRest) {
  auto eEngine = MakeMusic(0);
  LightingEngine& e = *eEngine;
  std::vector<int> many(100, 7);
  e.OnMusicLevels(many.data(), 100);
  for (int v : e.MusicLevels()) EXPECT_EQ(v, 7);
  const int few[3] = {1, 2, 3};
  e.OnMusicLevels(few, 3);
  EXPECT_EQ(e.MusicLevels()[2], 3);
  EXPECT_EQ(e.MusicLevels()[3], 0);
  e.OnMusicLevels(nullptr, 25);
  EXPECT_EQ(e.MusicLevels()[0], 0);
  e.OnMusicLevels(few, -4);
  EXPECT_EQ(e.MusicLevels()[0], 0);
}

TEST(MusicRhythm, BeatRipplesStartAtKey51WhenTheCounterReaches71) {
  // The counter belongs to LightingEngine rather than to one engine, so it is reset before
  // counting.
  LightingEngine::ResetBeatCounter();
  auto eEngine = MakeMusic(2);
  LightingEngine& e = *eEngine;
  Feed(e, 0);  // silence adds nothing
  EXPECT_EQ(LightingEngine::BeatCounter(), 0);
  Feed(e, 2000);  // a full level adds 25
  Feed(e, 2000);
  EXPECT_EQ(LightingEngine::BeatCounter(), 50);
  EXPECT_EQ(e.Plane(0, 11), 0);
  // 0, 25, 50, then 75 reaches 71. The counter drops to 0, and a ripple is seeded at key 51.
  Feed(e, 2000);
  EXPECT_EQ(LightingEngine::BeatCounter(), 0);
  EXPECT_EQ(e.Plane(0, 11), 1 << 2) << "key 51 is column 11, row 2";
  EXPECT_EQ(e.MusicLevels()[0], 0) << "style 2 takes the levels at once";
  e.RunGenerator(0);
  EXPECT_EQ(e.Level(51), 210) << "lit, then faded once in the same run";
}

TEST(MusicRhythm, AStyleNoRecordSelectsFallsBackToColumnBars) {
  auto eEngine = MakeMusic(200);
  LightingEngine& e = *eEngine;
  Feed(e, 2000);
  e.RunGenerator(0);
  // Style 200 draws the same bar on key 105 that column bars do.
  EXPECT_GE(e.Level(105), LightingEngine::kLitLevel);
}

// --- overlays ---------------------------------------------------------------------------

TEST(LightingEngine, OverlaysReplaceTheirKeysAfterEachPass) {
  LightingEngine e;
  Start(e, Info(1, 5));
  device::LightListEntry off;
  off.LEDREGMode = 4;
  device::LightListEntry red;
  red.LEDREGMode = 1;
  red.LEDBrightness = 5;
  red.red = 255;
  // The first overlay entry covers key 0 and turns it off. The second paints key 1 red. Key 2 has
  // no entry and keeps the static colour.
  e.Overlays().Replace({off, red});
  e.Pass(16, 16);
  EXPECT_EQ(e.Colours()[0], LedColor{});
  EXPECT_EQ(e.Colours()[1], (LedColor{255, 0, 0, 255}));
  EXPECT_EQ(e.Colours()[2], (LedColor{200, 100, 50, 255}));
}

// --- tables -------------------------------------------------------------------------------

TEST(LightingTables, KeyOrderVisitsEightyThreeDistinctKeysThenTheSentinel) {
  // The expected 83 distinct keys are followed by kNoKey, which also fills entry 169.
  std::set<int> seen;
  for (int i = 0; i < L::kKeyOrderLength; ++i) seen.insert(L::kKeyOrder[static_cast<size_t>(i)]);
  EXPECT_EQ(seen.size(), 83u);
  EXPECT_EQ(L::kKeyOrder[83], L::kNoKey);
  EXPECT_EQ(L::kKeyOrder[169], L::kNoKey);
}

// The curve rises to 255 at entry 24, falls to 1 at entry 87, and stays 0 from entry 88 to 191.
TEST(LightingTables, FadeCurvePeaksAtEntry24AndIsDarkFrom88) {
  EXPECT_EQ(L::kFadeCurve[24], 255);
  EXPECT_EQ(L::kFadeCurve[87], 1);
  EXPECT_EQ(L::kFadeCurve[88], 0);
  EXPECT_EQ(L::kFadeCurve[191], 0);
}

// −1 marks a mode the tick thresholds do not drive. Speed 99 gives 0 for mode 1, the same as speed
// 5.
TEST(LightingTables, ThresholdsByModeAndSpeed) {
  struct {
    int mode, speed, threshold;
  } cases[] = {{1, 0, 8},  {1, 5, 0},  {26, 0, 8},  {27, 3, 2},  {15, 0, 5}, {17, 4, 1},  {16, 5, 4},
               {30, 0, 1}, {30, 1, 0}, {21, 0, -1}, {28, 0, -1}, {0, 0, -1}, {31, 0, -1}, {1, 99, 0}};
  for (auto c : cases) EXPECT_EQ(L::TickThreshold(c.mode, c.speed), c.threshold) << c.mode << "/" << c.speed;
}

}  // namespace

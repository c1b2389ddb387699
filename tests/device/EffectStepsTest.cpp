/*
 * Tests the software LED effect steps. Each step function takes the EffectState that the effects
 * share (phase, colour index, flash time and on flag) plus EffectParams. It writes one colour into
 * every entry of the LED list and returns that colour, and RunStep picks the step by its
 * SoftwareStep value. The tests call a step repeatedly and trace how the state moves: Stepper
 * wrapping, one wheel move per breath, and flash flips timed from the last flip. Several tests
 * start the state at values another effect could leave, because the state is shared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LedPrinters.h"
#include "device/EffectSteps.h"
#include "device/EffectTables.h"
#include "device/LedFrame.h"

using device::EffectParams;
using device::EffectState;
using device::LedColor;
using device::LedColorList;
using device::SoftwareStep;

namespace {

constexpr size_t kLeds = 15;
// Non-zero in all four bytes, so any entry a step left unwritten shows up in ExpectUniform.
const LedColor kGarbage{7, 7, 7, 7};

// Every entry of the list holds the same value, the one the step returned.
void ExpectUniform(const LedColorList& leds, const LedColor& written) {
  for (size_t i = 0; i < leds.size(); ++i) ASSERT_EQ(leds[i], written) << "LED " << i;
}

// The fixed colour 10, 20, 30 lets expectations be written as literals. light is the brightness
// level and fx the direction, with 1 forward. multi chooses wheel colours over the set colour in
// breathing and flash.
EffectParams Params(uint8_t light, uint8_t fx, uint8_t multi, uint8_t speed = 0) {
  EffectParams p;
  p.light = light;
  p.fx = fx;
  p.multiColor = multi;
  p.speed = speed;
  p.red = 10;
  p.green = 20;
  p.blue = 30;
  return p;
}

// --- Stepper ---------------------------------------------------------------

struct StepperCase {
  const char* name;
  bool direction;
  int limit;
  int value;
  int step;
  int expected;
};

class StepperCases : public ::testing::TestWithParam<StepperCase> {};

TEST_P(StepperCases, GivesTheNextValue) {
  const StepperCase& c = GetParam();
  EXPECT_EQ(device::Stepper(c.direction, c.limit, c.value, c.step), c.expected);
}

// Forward gives 0 once value + step reaches the limit, so 94 + 3 = 97 ≥ 96 gives 0 rather than
// carrying the remainder. Backward past zero gives limit - step, so 2 - 3 with limit 96 gives 93,
// not 95. Values at or above the limit, which another effect's larger table may leave, still give
// a result below it.
INSTANTIATE_TEST_SUITE_P(Cases, StepperCases,
                         ::testing::Values(StepperCase{"forward", true, 128, 5, 1, 6},
                                           StepperCase{"forward_reaches_limit", true, 128, 127, 1, 0},
                                           StepperCase{"forward_past_limit", true, 96, 94, 3, 0},
                                           StepperCase{"forward_just_below_limit", true, 96, 92, 3, 95},
                                           StepperCase{"backward", false, 192, 100, 1, 99},
                                           StepperCase{"backward_to_zero", false, 128, 1, 1, 0},
                                           StepperCase{"backward_wraps_from_zero", false, 128, 0, 1, 127},
                                           StepperCase{"backward_wraps_wheel", false, 192, 0, 1, 191},
                                           StepperCase{"backward_wraps_by_three", false, 96, 2, 3, 93},
                                           StepperCase{"backward_from_out_of_range", false, 128, 191, 1, 127},
                                           StepperCase{"forward_from_out_of_range", true, 128, 191, 1, 0},
                                           StepperCase{"step_zero_stays", false, 192, 50, 0, 50},
                                           StepperCase{"step_zero_out_of_range", false, 128, 200, 0, 127}),
                         [](const auto& info) { return std::string(info.param.name); });

// Callers index tables of exactly `limit` entries with the result, whatever
// value another effect left in the shared phase.
TEST(Stepper, ResultAlwaysBelowTheLimit) {
  // Values run to 255 and step includes 0, so a value far past the limit must be pulled in even
  // when it is not moved.
  for (int limit : {3, 25, 52, 96, 128, 192})
    for (int value = 0; value < 256; ++value)
      for (int step = 0; step <= 20; ++step)
        for (bool direction : {false, true})
          ASSERT_LT(device::Stepper(direction, limit, value, step), limit)
              << "limit " << limit << " value " << value << " step " << step << " direction " << direction;
}

// --- Breathing --------------------------------------------------------------

struct BreathingCase {
  const char* name;
  uint8_t fx;
  std::vector<int> expectedPhases;  // the phases of the first steps from phase 0
};

// Forward from phase 0 the first step gives 1, and 127 wraps to 0, so a breath is 128 steps. The
// trailing 0, 1 covers the wrap.
std::vector<int> ForwardBreath() {
  std::vector<int> v;
  for (int i = 1; i < 128; ++i) v.push_back(i);
  v.push_back(0);
  v.push_back(1);
  return v;
}

// Backward from phase 0 the first step wraps to 127, then counts down to 0 and wraps again.
std::vector<int> BackwardBreath() {
  std::vector<int> v;
  for (int i = 127; i >= 0; --i) v.push_back(i);
  v.push_back(127);
  return v;
}

class BreathingDirections : public ::testing::TestWithParam<BreathingCase> {};

TEST_P(BreathingDirections, RunsThePhaseAndScalesTheCurve) {
  const BreathingCase& c = GetParam();
  const EffectParams p = Params(5, c.fx, 0);
  EffectState state;
  LedColorList leds(kLeds, kGarbage);
  for (size_t i = 0; i < c.expectedPhases.size(); ++i) {
    const LedColor written = device::StepBreathing(state, p, leds);
    ASSERT_EQ(state.phase, c.expectedPhases[i]) << "step " << i;
    // The curve value is multiplied by level 5's brightness 255 and divided by 256 with
    // truncation, so the peak 255 becomes 254.
    const int expectedBrightness = device::kBreathingCurve[state.phase] * 255 / 256;
    ASSERT_EQ(written, (LedColor{10, 20, 30, static_cast<uint8_t>(expectedBrightness)})) << "step " << i;
    ExpectUniform(leds, written);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BreathingDirections,
                         ::testing::Values(BreathingCase{"forward", 1, ForwardBreath()},
                                           BreathingCase{"backward", 0, BackwardBreath()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Breathing, PeakOfTheBreathIsNearlyFullAtTopLevel) {
  EffectState state;
  // Forward from 62 the step lands on 63, the first peak entry of the curve.
  state.phase = 62;
  LedColorList leds(1);
  device::StepBreathing(state, Params(5, 1, 0), leds);
  EXPECT_EQ(leds[0].brightness, 254);  // 255 * 255 / 256
}

// The wheel index moves once per breath: 0, 16, ..., 176, 192 (the same
// colour as 0), then 0 again.
TEST(Breathing, WheelColoursAdvanceOncePerBreath) {
  for (uint8_t fx : {0, 1}) {
    SCOPED_TRACE(fx ? "forward" : "backward");
    const EffectParams p = Params(5, fx, 1);
    EffectState state;
    LedColorList leds(kLeds, kGarbage);
    std::vector<int> visited{state.colorIndex};
    // 15 breaths of 128 steps give 15 index moves of 16 each: twelve up to 192, then 0, 16 and 32.
    // Both directions move the index the same way.
    for (int step = 0; step < 128 * 15; ++step) {
      const uint8_t before = state.colorIndex;
      const LedColor written = device::StepBreathing(state, p, leds);
      ASSERT_EQ(device::Rgb(written.red, written.green, written.blue), device::WheelColor(state.colorIndex));
      if (state.colorIndex != before) {
        ASSERT_EQ(state.phase, 0) << "the index moved in the middle of a breath";
        visited.push_back(state.colorIndex);
      }
    }
    const std::vector<int> expected = {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16, 32};
    EXPECT_EQ(visited, expected);
  }
}

TEST(Breathing, IndexAtTheWheelEndShowsTheFirstColour) {
  EffectState state;
  // 192 lies past the 0 to 191 that the wheel steps over, but it holds the same colour as entry 0.
  state.colorIndex = 192;
  state.phase = 10;
  LedColorList leds(1);
  device::StepBreathing(state, Params(5, 1, 1), leds);
  EXPECT_EQ(device::Rgb(leds[0].red, leds[0].green, leds[0].blue), (device::Rgb{255, 1, 0}));
}

TEST(Breathing, FourColoursCycleThroughTheTableWhateverTheMultiColourFlag) {
  const EffectParams p = Params(5, 1, 0);
  EffectState state;
  LedColorList leds(kLeds);
  std::vector<device::Rgb> seen;
  // Five breaths move the colour five times past the starting one, so six runs of colour are seen.
  // seen keeps one entry per run.
  for (int step = 0; step < 128 * 5; ++step) {
    const LedColor written = device::StepBreathingFourColors(state, p, leds);
    ASSERT_LE(state.colorIndex, 3);
    const device::Rgb colour{written.red, written.green, written.blue};
    if (seen.empty() || !(seen.back() == colour)) seen.push_back(colour);
  }
  const auto& t = device::kFourColors;
  const std::vector<device::Rgb> expected = {t[0], t[1], t[2], t[3], t[0], t[1]};
  EXPECT_EQ(seen, expected);
}

// The phase and colour index are shared between the steps; a wheel index left
// by another effect must not be read as a four-colour index.
TEST(Breathing, FourColoursStartOverFromAWheelIndex) {
  EffectState state;
  // 176 is a valid wheel index far beyond the four entries of kFourColors.
  state.colorIndex = 176;
  state.phase = 40;
  LedColorList leds(1);
  const LedColor written = device::StepBreathingFourColors(state, Params(5, 1, 1), leds);
  EXPECT_EQ(state.colorIndex, 0);
  EXPECT_EQ(device::Rgb(written.red, written.green, written.blue), device::kFourColors[0]);
}

// --- Spectrum and static ---------------------------------------------------

TEST(Spectrum, WalksTheWheelInTheSetDirection) {
  for (uint8_t fx : {0, 1}) {
    SCOPED_TRACE(fx ? "forward" : "backward");
    EffectState state;
    LedColorList leds(kLeds, kGarbage);
    for (int step = 1; step <= 193; ++step) {
      const LedColor written = device::StepSpectrum(state, Params(3, fx, 0), leds);
      // Forward, step n gives n mod 192, so step 192 wraps to 0 and step 193 gives 1. Backward,
      // step n gives 192 - n, which is 0 at step 192 and -1 at step 193. The next line takes -1 as
      // 191.
      const int expected = fx ? step % 192 : 192 - step;
      ASSERT_EQ(state.phase, expected < 0 ? 191 : expected) << "step " << step;
      // Level 3 is brightness 153. Spectrum takes its colours from the wheel even with multi at 0.
      ASSERT_EQ(written, device::MakeLedColor(device::WheelColor(state.phase), 153));
      ExpectUniform(leds, written);
    }
  }
}

struct LevelCase {
  int light;
  uint8_t level;
};

class StaticLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(StaticLevels, SetColourAtTheLevelOfTheTable) {
  LedColorList leds(kLeds, kGarbage);
  // Static shows the set colour 10, 20, 30 even with multi set to 1.
  EffectParams p = Params(0, 1, 1);
  p.light = static_cast<uint8_t>(GetParam().light);
  const LedColor written = device::StepStatic(p, leds);
  EXPECT_EQ(written, (LedColor{10, 20, 30, GetParam().level}));
  ExpectUniform(leds, written);
}

// A level above 5 from a damaged profile is full brightness, not a read past the table.
INSTANTIATE_TEST_SUITE_P(Cases, StaticLevels,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{1, 51}, LevelCase{2, 102}, LevelCase{3, 153},
                                           LevelCase{4, 201}, LevelCase{5, 255}, LevelCase{6, 255},
                                           LevelCase{255, 255}),
                         [](const auto& info) { return "light_" + std::to_string(info.param.light); });

TEST(StepOff, ClearsAllFourBytesOfEveryEntry) {
  LedColorList leds(kLeds, kGarbage);
  // Off writes and returns all zero bytes, brightness included, replacing every garbage byte.
  EXPECT_EQ(device::StepOff(leds), LedColor{});
  ExpectUniform(leds, LedColor{});
}

// --- Flash -----------------------------------------------------------------

struct FlashCase {
  const char* name;
  SoftwareStep step;
  int speed;
};

class FlashPeriods : public ::testing::TestWithParam<FlashCase> {};

// Called every 50 ms, a flash changes nothing between flips and flips exactly
// when a whole period has passed since the last flip.
TEST_P(FlashPeriods, CallsBetweenFlipsChangeNothing) {
  const FlashCase& c = GetParam();
  const EffectParams p = Params(5, 1, 1, static_cast<uint8_t>(c.speed));
  const uint32_t period = device::FlashPeriodMs(c.speed);
  ASSERT_GT(period, 0u);
  EffectState state;
  // Setting the flash time to the loop's first time makes the first flip due one whole period
  // later.
  state.flashTimeMs = 1000;
  LedColorList leds(kLeds, kGarbage);
  device::StepOff(leds);
  EffectState previous = state;
  LedColorList previousLeds = leds;
  std::vector<uint32_t> flips;
  for (uint32_t now = 1000; now <= 1000 + 3 * period; now += 50) {
    device::RunStep(c.step, state, p, now, leds);
    // A flip is seen as flashOn toggling, and its call time must become the new flashTimeMs.
    // Between flips neither the state nor the frame may change.
    if (state.flashOn != previous.flashOn) {
      flips.push_back(now);
      ASSERT_EQ(state.flashTimeMs, now);
    } else {
      ASSERT_EQ(state.phase, previous.phase) << "at " << now;
      ASSERT_EQ(state.flashTimeMs, previous.flashTimeMs) << "at " << now;
      ASSERT_EQ(leds, previousLeds) << "at " << now;
    }
    previous = state;
    previousLeds = leds;
  }
  // 50 ms divides every period, so each flip lands exactly on its due time.
  const std::vector<uint32_t> expected = {1000 + period, 1000 + 2 * period, 1000 + 3 * period};
  EXPECT_EQ(flips, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashPeriods,
                         ::testing::Values(FlashCase{"wheel_speed0", SoftwareStep::Flash, 0},
                                           FlashCase{"wheel_speed2", SoftwareStep::Flash, 2},
                                           FlashCase{"wheel_speed4", SoftwareStep::Flash, 4},
                                           FlashCase{"four_colours_speed1", SoftwareStep::FlashFourColors, 1},
                                           FlashCase{"four_colours_speed3", SoftwareStep::FlashFourColors, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Flash, OnShowsTheWheelAtLevelAndOffIsDark) {
  const EffectParams p = Params(4, 1, 1, 4);
  const uint32_t period = device::FlashPeriodMs(4);
  EffectState state;
  LedColorList leds(kLeds, kGarbage);
  std::vector<int> phases;
  for (uint32_t flip = 1; flip <= 14; ++flip) {
    // Times are whole multiples of the period, so each call comes one period after the last.
    const LedColor written = device::StepFlash(state, p, flip * period, leds);
    ExpectUniform(leds, written);
    phases.push_back(state.phase);
    const LedColor expected = state.flashOn ? device::MakeLedColor(device::WheelColor(state.phase), 201) : LedColor{};
    ASSERT_EQ(written, expected) << "flip " << flip;
  }
  // The phase moves 16 wheel entries per flip, on and off flips alike. After 176 it wraps to 0
  // rather than reaching 192.
  const std::vector<int> expected = {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 0, 16, 32};
  EXPECT_EQ(phases, expected);
}

TEST(Flash, SingleColourShowsTheSetColour) {
  EffectState state;
  LedColorList leds(kLeds);
  const LedColor written = device::StepFlash(state, Params(5, 1, 0, 0), device::FlashPeriodMs(0), leds);
  EXPECT_TRUE(state.flashOn);
  // Multi 0 shows the set colour, and level 5 is brightness 255.
  EXPECT_EQ(written, (LedColor{10, 20, 30, 255}));
}

TEST(Flash, FourColoursFlipThroughTheTable) {
  const uint32_t period = device::FlashPeriodMs(0);
  EffectState state;
  state.phase = 100;  // left by another effect
  LedColorList leds(kLeds);
  std::vector<int> phases;
  for (uint32_t flip = 1; flip <= 6; ++flip) {
    const LedColor written = device::StepFlashFourColors(state, Params(5, 1, 0, 0), flip * period, leds);
    phases.push_back(state.phase);
    if (state.flashOn) {
      ASSERT_EQ(written, device::MakeLedColor(device::kFourColors[state.phase], 255));
    }
  }
  // From the stale phase 100 the first flip gives index 1, and the index then cycles through the
  // four entries.
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

// The millisecond tick count wraps; a flash must keep flipping across it.
TEST(Flash, FlipsAcrossTheTickCountWrap) {
  const uint32_t period = device::FlashPeriodMs(4);
  EffectState state;
  // The start is 100 ms before the 32-bit wrap. start + period overflows to period - 101, which is
  // 1299 for the 1400 ms period, and it must still count as a whole period.
  state.flashTimeMs = 0xFFFFFFFFu - 100;
  LedColorList leds(1);
  device::StepFlash(state, Params(5, 1, 1, 4), state.flashTimeMs + period / 2, leds);
  // Half a period is not yet due, so the flash stays off.
  EXPECT_FALSE(state.flashOn);
  device::StepFlash(state, Params(5, 1, 1, 4), state.flashTimeMs + period, leds);  // wraps past 0
  EXPECT_TRUE(state.flashOn);
}

// --- Brightness level 0 ----------------------------------------------------

struct DarkCase {
  const char* name;
  SoftwareStep step;
  bool coloursChange;
};

class DarkLevel : public ::testing::TestWithParam<DarkCase> {};

TEST_P(DarkLevel, EveryStepIsDarkWhileColoursMove) {
  const DarkCase& c = GetParam();
  // Level 0 gives brightness 0, while multi 1 and speed 4 still keep the colours moving.
  const EffectParams p = Params(0, 1, 1, 4);
  EffectState state;
  LedColorList leds(kLeds, kGarbage);
  std::set<uint32_t> colours;
  for (uint32_t i = 1; i <= 600; ++i) {
    // Times come in whole flash periods, so the flash steps are due a flip on every call.
    const LedColor written = device::RunStep(c.step, state, p, i * device::FlashPeriodMs(4), leds);
    ExpectUniform(leds, written);
    ASSERT_EQ(written.brightness, 0) << "step " << i;
    // The device frame scales each colour by brightness, so a dark entry must send only zero bytes
    // whatever its colour.
    for (uint8_t b : device::BuildDeviceFrame(leds)) ASSERT_EQ(b, 0) << "step " << i;
    colours.insert(device::PackLedEntry(written));
  }
  // Static and Off hold one colour. Every other step must keep its colours moving even though
  // nothing is lit.
  EXPECT_EQ(colours.size() > 1, c.coloursChange);
}

INSTANTIATE_TEST_SUITE_P(Cases, DarkLevel,
                         ::testing::Values(DarkCase{"breathing", SoftwareStep::Breathing, true},
                                           DarkCase{"breathing_four_colours", SoftwareStep::BreathingFourColors, true},
                                           DarkCase{"static", SoftwareStep::Static, false},
                                           DarkCase{"spectrum", SoftwareStep::Spectrum, true},
                                           DarkCase{"flash", SoftwareStep::Flash, true},
                                           DarkCase{"flash_four_colours", SoftwareStep::FlashFourColors, true},
                                           DarkCase{"off", SoftwareStep::Off, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A device with no LEDs (or a caller that only wants the value) still steps.
TEST(Steps, EmptyListStillAdvancesTheState) {
  EffectState state;
  // With no entries there is nothing to write, yet the phase still moves from 0 to 1. Spectrum
  // uses the wheel even with multi at 0.
  const LedColor written = device::StepSpectrum(state, Params(5, 1, 0), {});
  EXPECT_EQ(state.phase, 1);
  EXPECT_EQ(written, device::MakeLedColor(device::WheelColor(1), 255));
}

}  // namespace

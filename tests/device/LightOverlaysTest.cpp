/*
 * Tests for LightOverlays, which keeps a list of per-LED entries from Replace. Each Apply pass
 * writes the entries' colours over the matching LEDs. The tests check which modes need the valid
 * flag, the static and off colours, breathing phase steps, flash timing and colour-cycle periods,
 * the cap on list size, and that Replace resets per-entry state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LedPrinters.h"
#include "device/EffectTables.h"
#include "device/LightOverlays.h"

namespace {

using device::LedColor;
using device::LightListEntry;

// Every entry gets colour 10, 20, 30 and brightness 5 by default, so the modes can be told apart
// only by mode, flag, speed and brightness.
LightListEntry Entry(uint8_t mode, uint8_t valid, uint8_t multi = 0, uint8_t speed = 0, uint8_t brightness = 5) {
  LightListEntry e;
  e.LEDREGMode = mode;
  e.valid = valid;
  e.LEDMultiColor = multi;
  e.LEDSpeed = speed;
  e.LEDBrightness = brightness;
  e.red = 10;
  e.green = 20;
  e.blue = 30;
  return e;
}

// A non-zero marker colour that shows whether Apply wrote to an LED.
const LedColor kUnder{7, 7, 7, 7};

struct ActsCase {
  const char* name;
  uint8_t mode;
  uint8_t valid;
  bool acts;
};

class OverlayValidity : public ::testing::TestWithParam<ActsCase> {};

// Breathing and colour cycle need the validity flag; static, flash and off act without it.
TEST_P(OverlayValidity, DecidesWhetherTheEntryReplacesTheKey) {
  const ActsCase c = GetParam();
  device::LightOverlays overlays;
  overlays.Replace({Entry(c.mode, c.valid)});
  std::vector<LedColor> leds(2, kUnder);
  // The second argument is the time in milliseconds; only flash uses it here.
  overlays.Apply(leds, 0);
  EXPECT_EQ(leds[0] != kUnder, c.acts) << c.name;
  EXPECT_EQ(leds[1], kUnder) << "an LED without an entry is left alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayValidity,
                         ::testing::Values(ActsCase{"breathing_valid", 0, 1, true},
                                           ActsCase{"breathing_null", 0, 0, false}, ActsCase{"static_null", 1, 0, true},
                                           ActsCase{"flash_null", 2, 0, true}, ActsCase{"cycle_valid", 3, 1, true},
                                           ActsCase{"cycle_null", 3, 0, false}, ActsCase{"off_null", 4, 0, true},
                                           ActsCase{"unknown_mode", 9, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LightOverlays, StaticAndOffWriteTheirColours) {
  device::LightOverlays overlays;
  overlays.Replace({Entry(1, 0, 0, 0, 3), Entry(4, 0)});
  std::vector<LedColor> leds(2, kUnder);
  overlays.Apply(leds, 0);
  // Brightness 3 gives 153, which is 51 per level, so the default 5 gives full 255.
  EXPECT_EQ(leds[0], (LedColor{10, 20, 30, 153}));
  // Off writes an all-zero colour, brightness included.
  EXPECT_EQ(leds[1], LedColor{});
}

TEST(LightOverlays, BreathingFollowsTheCurveAtSpeedPlusFourPerPass) {
  device::LightOverlays overlays;
  overlays.Replace({Entry(0, 1, 0, 2)});  // phase += 6
  std::vector<LedColor> leds(1);
  std::vector<int> alphas;
  for (int pass = 1; pass <= 22; ++pass) {
    // Each pass adds speed+4 to the phase before it reads the curve, so pass 1 shows curve[6],
    // scaled to 255 by the full brightness 5.
    overlays.Apply(leds, 0);
    alphas.push_back(leds[0].brightness);
    const int phase = (6 * pass) % 132;  // 21 passes reach 126; the 22nd passes 128 and restarts at 0
    if (pass <= 21) {
      EXPECT_EQ(leds[0].brightness, device::kBreathingCurve[static_cast<size_t>(phase)] * 255 / 256) << pass;
    }
  }
  EXPECT_EQ(alphas.back(), 0) << "restarted at phase 0";
}

TEST(LightOverlays, FlashTogglesByRealTimeAndIsDarkWhileOff) {
  device::LightOverlays overlays;
  overlays.Replace({Entry(2, 0, 0, 4)});  // 1400 ms
  std::vector<LedColor> leds(1, kUnder);
  overlays.Apply(leds, 1400);
  // 1400 ms is one period after 0, so the flash flips on at this first call.
  EXPECT_EQ(leds[0], (LedColor{10, 20, 30, 255}));
  overlays.Apply(leds, 2799);
  EXPECT_EQ(leds[0], (LedColor{10, 20, 30, 255})) << "no flip before the period";
  // Two periods in, it flips off, and the LED gets an all-zero colour.
  overlays.Apply(leds, 2800);
  EXPECT_EQ(leds[0], LedColor{});
}

TEST(LightOverlays, ColourCycleAdvancesTheHueEveryPeriodOfPasses) {
  device::LightOverlays overlays;
  overlays.Replace({Entry(3, 1, 0, 4)});  // period 7 passes
  std::vector<LedColor> leds(1);
  // Six passes keep wheel index 0. The seventh completes the period and moves to index 1.
  for (int pass = 0; pass < 6; ++pass) overlays.Apply(leds, 0);
  EXPECT_EQ(leds[0], device::MakeLedColor(device::WheelColor(0), 255));
  overlays.Apply(leds, 0);
  EXPECT_EQ(leds[0], device::MakeLedColor(device::WheelColor(1), 255));
}

TEST(LightOverlays, HostileListsNeitherOverrunNorCrash) {
  device::LightOverlays overlays;
  std::vector<LightListEntry> many(400, Entry(1, 1, 1, 255, 255));
  overlays.Replace(many);
  // 400 entries are cut to 170.
  EXPECT_EQ(overlays.Size(), 170u);
  std::vector<LedColor> leds(3, kUnder);  // fewer LEDs than entries
  // Only the three LEDs present are written. Entries beyond them are ignored.
  overlays.Apply(leds, 123456);
  EXPECT_EQ(leds[2], (LedColor{10, 20, 30, 255}));  // brightness 255 is full, speed 255 the fastest
  overlays.Replace({Entry(0, 1, 1, 255, 200)});
  // A thousand passes at the fastest breathing must run without overrunning the curve.
  for (int pass = 0; pass < 1000; ++pass) overlays.Apply(leds, static_cast<uint32_t>(pass));
}

TEST(LightOverlays, ReplacingTheListClearsEveryEntrysState) {
  device::LightOverlays overlays;
  overlays.Replace({Entry(0, 1)});
  std::vector<LedColor> leds(1);
  for (int pass = 0; pass < 5; ++pass) overlays.Apply(leds, 0);
  // Replace resets the phase. Five passes had reached 20, but the next pass shows curve[4], the
  // speed 0 step of +4 from 0.
  overlays.Replace({Entry(0, 1)});
  overlays.Apply(leds, 0);
  EXPECT_EQ(leds[0].brightness, device::kBreathingCurve[4] * 255 / 256);
}

}  // namespace

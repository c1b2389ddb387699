/*
 * Checks the fixed effect tables and the conversions around them. Lookups must clamp or wrap bad
 * arguments. An LED list must become the right bytes for the device, and LED entries must pack
 * into 32 bits. TickCounter must count clock advances across the 32-bit wrap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LedPrinters.h"
#include "device/EffectTables.h"
#include "device/LedFrame.h"
#include "device/TickCounter.h"

using device::LedColor;
using device::Rgb;

namespace {

struct WheelCase {
  int index;
  Rgb colour;
};

class WheelEntries : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelEntries, SegmentEnds) {
  EXPECT_EQ(device::kColorWheel[static_cast<size_t>(GetParam().index)], GetParam().colour);
}

// Both ends of each of the six segments, and the closing entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelEntries,
    ::testing::Values(WheelCase{0, {255, 1, 0}}, WheelCase{31, {255, 255, 0}}, WheelCase{32, {248, 255, 0}},
                      WheelCase{63, {0, 255, 0}}, WheelCase{64, {0, 255, 1}}, WheelCase{95, {0, 255, 255}},
                      WheelCase{96, {0, 248, 255}}, WheelCase{127, {0, 0, 255}}, WheelCase{128, {1, 0, 255}},
                      WheelCase{159, {255, 0, 255}}, WheelCase{160, {255, 0, 248}}, WheelCase{191, {255, 0, 0}},
                      WheelCase{192, {255, 1, 0}}, WheelCase{13, {255, 57, 0}}, WheelCase{51, {47, 255, 0}}),
    [](const auto& info) { return "entry_" + std::to_string(info.param.index); });

// The ramps rise and fall strictly, so neighbouring wheel entries differ in
// exactly one channel all the way round; a mistyped ramp value breaks this.
TEST(ColorWheel, NeighboursDifferInOneChannelInTheRampsDirection) {
  // Even segments of 32 raise one channel and odd ones lower one, so the channel sum must follow
  // that direction. From a segment's last entry to the next segment's first, only the
  // single-channel change is checked, because the sum may go the other way there: 31 to 32 drops
  // red.
  for (size_t i = 0; i + 1 < device::kColorWheel.size(); ++i) {
    const Rgb a = device::kColorWheel[i];
    const Rgb b = device::kColorWheel[i + 1];
    const int changed = (a.red != b.red) + (a.green != b.green) + (a.blue != b.blue);
    ASSERT_EQ(changed, 1) << "entries " << i << " and " << i + 1;
    const int segment = static_cast<int>(i / 32);
    const bool lastOfSegment = i % 32 == 31;
    if (!lastOfSegment) {
      const bool rising = segment % 2 == 0;
      const int before = a.red + a.green + a.blue;
      const int after = b.red + b.green + b.blue;
      ASSERT_EQ(after > before, rising) << "entry " << i;
    }
  }
}

TEST(BreathingCurve, RisesToFullAndMirrorsBack) {
  const auto& c = device::kBreathingCurve;
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[25], 49);
  EXPECT_EQ(c[63], 255);
  EXPECT_EQ(c[64], 255);
  EXPECT_EQ(c[127], 0);
  // Entry i mirrors entry 127 - i, and the first 64 climb strictly, so entries 63 and 64 are both
  // the peak.
  for (size_t i = 0; i < 64; ++i) {
    ASSERT_EQ(c[i], c[127 - i]) << i;
    if (i > 0) {
      ASSERT_GT(c[i], c[i - 1]) << i;
    }
  }
}

TEST(EffectTables, LookupsStayInsideTheirTables) {
  // A negative level gives 0 and a level above 5 gives 255. Speeds 5 and 9 give a 0 ms period.
  // WheelColor(250) equals entry 58, which is 250 - 192, and a negative index gives entry 0.
  // FourColor(6) is entry 2, which is 6 mod 4.
  EXPECT_EQ(device::BrightnessLevel(-3), 0);
  EXPECT_EQ(device::BrightnessLevel(4), 201);
  EXPECT_EQ(device::BrightnessLevel(200), 255);
  EXPECT_EQ(device::FlashPeriodMs(0), 5600u);
  EXPECT_EQ(device::FlashPeriodMs(4), 1400u);
  EXPECT_EQ(device::FlashPeriodMs(5), 0u);
  EXPECT_EQ(device::FlashPeriodMs(9), 0u);
  EXPECT_EQ(device::FlashPeriod(-1), 28);
  EXPECT_EQ(device::WheelColor(250), device::WheelColor(58));
  EXPECT_EQ(device::WheelColor(-5), device::WheelColor(0));
  EXPECT_EQ(device::FourColor(6), device::kFourColors[2]);
}

// --- What the list becomes ---------------------------------------------------

struct FrameCase {
  const char* name;
  LedColor entry;
  std::vector<uint8_t> bytes;
};

class DeviceFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DeviceFrames, ScalesEachColourByItsBrightness) {
  const FrameCase& c = GetParam();
  // The dark first entry becomes three zeros whatever its colour, which also shows that each entry
  // takes three bytes, in list order.
  const std::vector<LedColor> leds = {LedColor{1, 2, 3, 0}, c.entry};
  std::vector<uint8_t> expected = {0, 0, 0};
  expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
  EXPECT_EQ(device::BuildDeviceFrame(leds), expected);
}

// Each channel becomes value × brightness / 256, truncated: 255 × 255 / 256 = 254, 1 × 255 / 256 =
// 0 and 100 × 128 / 256 = 50. Bytes go in red, green, blue order.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceFrames,
                         ::testing::Values(FrameCase{"full", {255, 128, 1, 255}, {254, 127, 0}},
                                           FrameCase{"half", {255, 255, 100, 128}, {127, 127, 50}},
                                           FrameCase{"dark", {255, 255, 255, 0}, {0, 0, 0}},
                                           FrameCase{"channel_order", {200, 0, 0, 255}, {199, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceFrame, EmptyListGivesEmptyFrame) { EXPECT_TRUE(device::BuildDeviceFrame({}).empty()); }

TEST(LedEntry, PackedFormsKeepTheirByteOrder) {
  const LedColor c{0x11, 0x22, 0x33, 0x44};
  // Red is the lowest byte of the packed entry and brightness the highest.
  EXPECT_EQ(device::PackLedEntry(c), 0x44332211u);
  EXPECT_EQ(device::UnpackLedEntry(0x44332211u), c);
  // The views take red, blue, green from the low byte up.
  EXPECT_EQ(device::OverlayColor(c), 0x223311u);
}

TEST(LedEntry, IndexesOutsideTheListAreIgnored) {
  device::LedColorList list(3);
  // 0x04030201 unpacks to red 1, green 2, blue 3 and brightness 4. Set outside the list returns
  // false and writes nothing, and Get outside it returns 0. Entries 0 and 1 staying zero shows
  // there was no stray write.
  EXPECT_TRUE(device::SetLedEntry(list, 2, 0x04030201u));
  EXPECT_FALSE(device::SetLedEntry(list, 3, 0xFFFFFFFFu));
  EXPECT_FALSE(device::SetLedEntry(list, -1, 0xFFFFFFFFu));
  EXPECT_EQ(device::GetLedEntry(list, 2), 0x04030201u);
  EXPECT_EQ(device::GetLedEntry(list, 3), 0u);
  EXPECT_EQ(device::GetLedEntry(list, -1), 0u);
  EXPECT_EQ(list[0], LedColor{});
  EXPECT_EQ(list[1], LedColor{});
}

// --- Counted ticks -----------------------------------------------------------

TEST(TickCounter, CountsOnlyAdvancesOfMoreThanOneMillisecond) {
  device::TickCounter t;
  // Reading 5 counts. After that, a reading counts only when it is more than 1 ms past the last
  // counted one: 6 is 1 ms after 5 and 17 is 1 ms after 16, so neither counts, but 18 is 2 ms
  // after 16.
  const std::vector<uint32_t> readings = {5, 5, 6, 16, 17, 18, 33};
  std::vector<bool> counted;
  for (uint32_t r : readings) counted.push_back(t.Advance(r));
  EXPECT_EQ(counted, (std::vector<bool>{true, false, false, true, false, true, true}));
  EXPECT_EQ(t.Count(), 4);
  // With 4 ticks counted, Reached(5) is false. Reached(4) succeeds and leaves the count at 0.
  EXPECT_FALSE(t.Reached(5));
  EXPECT_TRUE(t.Reached(4));
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(t.Reached(0));  // speed 5: every pass
}

TEST(TickCounter, KeepsCountingAcrossTheWrap) {
  device::TickCounter t;
  // 0x10 is 32 ms after 0xFFFFFFF0 across the wrap, so it counts, and the first reading already
  // made 1.
  t.Advance(0xFFFFFFF0u);
  EXPECT_TRUE(t.Advance(0x10u));
  EXPECT_EQ(t.Count(), 2);
}

}  // namespace

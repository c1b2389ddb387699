/*
 * Checks LedStreamFrame::Build, which turns per-key colours and a key-to-slot map into a flat
 * frame of three bytes per LED slot, each colour channel scaled by its alpha. Every case fills all
 * 170 colours with {200, 100, 50, 128}, maps a few keys to slots and compares the whole frame with
 * zeros plus the expected bytes. In one_key, key 5 sits at slot 2, so bytes 6 to 8 hold 200, 100
 * and 50 each times 128/256, giving 100, 50 and 25.
 */
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/LedStreamFrame.h"

namespace {

using device::LedColor;
using keyboard::KeyMaps;
using keyboard::LedStreamFrame;

struct FrameCase {
  const char* name;
  int n;
  std::vector<std::pair<int, uint8_t>> slots;  // key index -> LED slot; the rest 255
  size_t length;
  std::vector<std::pair<size_t, uint8_t>> bytes;  // expected non-zero bytes; every other byte 0
};

class FrameBuilding : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBuilding, PlacesEachKeyAtItsSlotScaledByItsBrightness) {
  const FrameCase c = GetParam();
  std::array<LedColor, 170> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = {200, 100, 50, 128};
  KeyMaps::Map keyToLed;
  keyToLed.fill(KeyMaps::kNone);
  for (auto [key, slot] : c.slots) keyToLed[static_cast<size_t>(key)] = slot;
  // Seven 0xEE bytes go in first so the test shows that Build resizes the frame to 3 × n and
  // zeroes every slot it does not write.
  std::vector<uint8_t> frame(7, 0xEE);  // stale content and size are replaced
  LedStreamFrame::Build(colours, keyToLed, c.n, frame);
  ASSERT_EQ(frame.size(), c.length) << c.name;
  std::vector<uint8_t> expected(c.length, 0);
  for (auto [at, value] : c.bytes) expected[at] = value;
  EXPECT_EQ(frame, expected) << c.name;
}

// n is cut to 170, so 999 gives 510 bytes and slot 169 lands at bytes 507 to 509. Slots at or past
// n (4 and 200 when n is 4) are skipped. An n of zero or below gives an empty frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBuilding,
    ::testing::Values(
        FrameCase{"one_key", 132, {{5, 2}}, 396, {{6, 100}, {7, 50}, {8, 25}}},
        FrameCase{"no_led_slot_is_never_sent", 132, {{5, 255}}, 396, {}},
        FrameCase{"slot_at_or_past_n_is_skipped", 4, {{1, 4}, {2, 200}, {3, 3}}, 12, {{9, 100}, {10, 50}, {11, 25}}},
        FrameCase{"n_above_170_is_cut", 999, {{0, 169}}, 510, {{507, 100}, {508, 50}, {509, 25}}},
        FrameCase{"negative_n_is_empty", -3, {{0, 0}}, 0, {}}, FrameCase{"zero_n_is_empty", 0, {{0, 0}}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An alpha of 0 darkens all three bytes, even for full white.
TEST(FrameBuilding, ZeroBrightnessIsDark) {
  std::array<LedColor, 170> colours{};
  colours[0] = {255, 255, 255, 0};
  KeyMaps::Map keyToLed;
  keyToLed.fill(KeyMaps::kNone);
  keyToLed[0] = 0;
  std::vector<uint8_t> frame;
  LedStreamFrame::Build(colours, keyToLed, 1, frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{0, 0, 0}));
}

}  // namespace

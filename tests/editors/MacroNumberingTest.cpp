/*
 * Tests MacroNumbering. ListMacros gives the upload order of the macros met in a list of codes.
 * ForDevice rewrites a binding's macro index to its position in that order, or sends the binding's
 * default when it cannot. RemoveMacro resets bindings to a removed macro to their defaults and
 * moves higher indices down by one.
 */
#include "editors/MacroNumbering.h"

#include <gtest/gtest.h>

namespace {

using editors::KeyBinding;
using editors::MacroNumbering;
using profiles::KeyCode;

constexpr KeyCode kA{0x20, 0, 0x04};
constexpr KeyCode kB{0x20, 0, 0x05};

// Only 0x70 and 0x71 codes count, so {0x10, 7, 0} is skipped and the second 7 is a repeat. Indices
// at or above the count are dropped: count 4 drops 7 and 8.
TEST(MacroNumbering, UploadOrderIsFirstMetDistinctAndWithinTheList) {
  const std::vector<KeyCode> walk = {kA, {0x70, 7, 0}, {0x71, 3, 5}, {0x70, 7, 1}, {0x70, 8, 0}, {0x10, 7, 0}};
  EXPECT_EQ(MacroNumbering::ListMacros(walk, 8), (std::vector<int>{7, 3}));
  EXPECT_EQ(MacroNumbering::ListMacros(walk, 4), (std::vector<int>{3}));
  EXPECT_TRUE(MacroNumbering::ListMacros(walk, 0).empty());
}

struct DeviceCase {
  KeyBinding key;
  int macroCount;
  KeyCode sent;
};

class MacroForDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(MacroForDevice, SendsTheUploadPositionOrTheDefault) {
  const std::vector<int> order = {7, 3};
  EXPECT_EQ(MacroNumbering::ForDevice(GetParam().key, order, GetParam().macroCount), GetParam().sent);
}

// Macro 7 is first in the order, so {0x70, 7, 2} is sent as index 0; macro 3 becomes 1. A code
// that is not a macro is sent unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroForDevice,
    ::testing::Values(DeviceCase{{{0x70, 7, 2}, kA}, 8, {0x70, 0, 2}}, DeviceCase{{{0x71, 3, 9}, kA}, 8, {0x71, 1, 9}},
                      // the index equal to the count is out of range
                      DeviceCase{{{0x70, 8, 0}, kA}, 8, kA},
                      // listed but not in the order: never sent as it stands
                      DeviceCase{{{0x70, 5, 0}, kB}, 8, kB}, DeviceCase{{kB, kA}, 8, kB}));

// Removing 2 resets {0x70, 2, 3} to its default kA and turns 3 into 2, while 0 and 1 stay.
// Removing 9 returns false.
TEST(MacroNumbering, RemovingAMacroGivesItsKeysTheirDefaultAndMovesLaterOnesDown) {
  std::vector<KeyBinding> keys = {{{0x70, 1, 0}, kA}, {{0x70, 2, 3}, kA}, {{0x71, 3, 4}, kB}, {kB, kA}, {{0x70, 0, 0}, kA}};
  EXPECT_TRUE(MacroNumbering::RemoveMacro(keys, 2));
  const std::vector<KeyBinding> expected = {
      {{0x70, 1, 0}, kA}, {kA, kA}, {{0x71, 2, 4}, kB}, {kB, kA}, {{0x70, 0, 0}, kA}};
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(MacroNumbering::RemoveMacro(keys, 9));
}

}  // namespace

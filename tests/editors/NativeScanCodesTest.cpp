/*
 * Checks the mapping from X key codes to scan codes against the key tables. Across all 256 key
 * codes, each search row must be reached exactly once. A set of named keys must land on their text
 * names, and a list of codes must map to nothing.
 */
#include "platform/NativeScanCodes.h"

#include <gtest/gtest.h>

#include <map>

#include "editors/KeyTables.h"

namespace {

using editors::KeyTables;
using platform::NativeScanCodes;

// Every row of the scan-code table is reached by exactly one X key code, and
// every X key code that maps at all lands on a row of the table.
TEST(NativeScanCodes, EveryScanRowBothWays) {
  // std::map value-initialises a missing row to 0, so a row no key code reaches fails the final
  // check with a count of 0.
  std::map<int, int> hits;
  for (uint32_t keycode = 0; keycode < 256; ++keycode) {
    const auto code = NativeScanCodes::FromXKeycode(keycode);
    if (!code) continue;
    // The ASSERT stops the test at the first key code that maps to a scan code absent from the
    // table.
    const int row = KeyTables::RowOfScanCode(code->scanCode, code->extended);
    ASSERT_GE(row, 0) << "X key code " << keycode << " gives no row";
    ++hits[row];
  }
  // Only rows below kSearchRows are checked, and a count of 2 or more means two key codes collide
  // on one row.
  for (int row = 0; row < KeyTables::kSearchRows; ++row) EXPECT_EQ(hits[row], 1) << "row " << row;
}

struct KeyCase {
  uint32_t keycode;
  const char* textKey;
};

class NamedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NamedKeys, LandOnTheirName) {
  const auto code = NativeScanCodes::FromXKeycode(GetParam().keycode);
  ASSERT_TRUE(code);
  const int row = KeyTables::RowOfScanCode(code->scanCode, code->extended);
  ASSERT_GE(row, 0);
  // Names() is indexed by the same row number that RowOfScanCode returns.
  EXPECT_STREQ(KeyTables::Names()[static_cast<size_t>(row)].textKey, GetParam().textKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedKeys,
                         ::testing::Values(KeyCase{105, "keyboard_key_RCtrl"}, KeyCase{37, "keyboard_key_LCtrl"},
                                           KeyCase{38, "keyboard_key_A"}, KeyCase{62, "keyboard_key_RShift"},
                                           KeyCase{77, "keyboard_key_Num Lock"}, KeyCase{127, "keyboard_key_Pause"},
                                           KeyCase{104, "keyboard_key_Num Enter"}, KeyCase{36, "keyboard_key_Enter"},
                                           KeyCase{107, "keyboard_key_Print Scr"},
                                           KeyCase{63, "keyboard_key_Num *"}, KeyCase{135, "keyboard_key_App"}));

TEST(NativeScanCodes, KeysOutsideTheTableAreNotMapped) {
  for (uint32_t keycode : {0u, 7u, 8u, 92u, 128u, 255u}) EXPECT_FALSE(NativeScanCodes::FromXKeycode(keycode)) << keycode;
}

}  // namespace

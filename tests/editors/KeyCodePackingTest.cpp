/*
 * Tests KeyCodePacking in both directions. Show splits a three-byte KeyCode into the KeyFields of
 * its category and can also report the code it holds. Build packs the fields back into a code,
 * clamps out-of-range values and writes each clamped value back into the fields. It yields nothing
 * when no code can be made. The second argument of both calls is the macro count, so a macro index
 * must stay below it. The last test checks the function tables that Show and Build look rows up
 * in.
 */
#include "editors/KeyCodePacking.h"

#include <gtest/gtest.h>

#include "editors/KeyFunctionTables.h"
#include "editors/KeyTables.h"

namespace {

using editors::KeyCodePacking;
using editors::KeyFields;
using profiles::KeyCode;

// Fields with only the category set; every other field keeps its default.
KeyFields Category(int c) {
  KeyFields f;
  f.category = c;
  return f;
}

// A code shown and built again gives the same code, for every category.
class RoundTrip : public ::testing::TestWithParam<KeyCode> {};

// The held code must equal the input, so each listed code is already in the form Show keeps. Count
// 4 keeps macro indices 0..3 in range, e.g. {0x70, 3, 2}.
TEST_P(RoundTrip, ShowThenBuildGivesTheCodeBack) {
  KeyCode held;
  KeyFields f = KeyCodePacking::Show(GetParam(), 4, &held);
  EXPECT_EQ(held, GetParam());
  EXPECT_EQ(KeyCodePacking::Build(f, 4), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EveryCategory, RoundTrip,
    ::testing::Values(KeyCode{0, 0, 0}, KeyCode{0x10, 0x10, 0}, KeyCode{0x11, 0x3A, 0x85}, KeyCode{0x11, 0xF0, 0x05},
                      KeyCode{0x12, 0x21, 0xFD}, KeyCode{0x12, 0x21, 0x03}, KeyCode{0x13, 2, 0},
                      KeyCode{0x14, 10, 255}, KeyCode{0x20, 0, 0x04}, KeyCode{0x20, 0x02, 0x1D},
                      KeyCode{0x20, 0x08, 0x2C}, KeyCode{0x30, 0xE9, 0x00}, KeyCode{0x30, 0x8A, 0x01},
                      KeyCode{0x40, 4, 0}, KeyCode{0x70, 3, 2}, KeyCode{0x71, 0, 9}, KeyCode{0x72, 5, 0},
                      KeyCode{0x20, 0x10, 0x2E}));

// item -1 means no table row is selected, and category -1 means Show found no category for the
// code.
struct ShowCase {
  const char* what;
  KeyCode code;
  int category;
  int item;
  int count;
  int direction;
};

class ShowFields : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowFields, PickTheCategoryAndItsControls) {
  const ShowCase& c = GetParam();
  const KeyFields f = KeyCodePacking::Show(c.code, 2);
  EXPECT_EQ(f.category, c.category) << c.what;
  EXPECT_EQ(f.item, c.item) << c.what;
  EXPECT_EQ(f.count, c.count) << c.what;
  EXPECT_EQ(f.direction, c.direction) << c.what;
}

// Worked bytes: the wheel's 0xFD is 256-3, so count 3 with direction 1. The swing's 0x85 is bit 7
// (direction 1) plus count 5. The 0x20 0x10 0x06 code lands in the combination category, not the
// keyboard one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFields,
    ::testing::Values(ShowCase{"wheel FD", {0x12, 0, 0xFD}, 3, -1, 3, 1},
                      ShowCase{"swing with bit 7", {0x11, 0, 0x85}, 2, -1, 5, 1},
                      ShowCase{"right Ctrl combination is not a keyboard key", {0x20, 0x10, 0x06}, 11, 4, 1, 0},
                      ShowCase{"media play/pause", {0x30, 0xCD, 0x00}, 7, 1, 1, 0},
                      ShowCase{"middle button", {0x10, 4, 0}, 1, 1, 1, 0},
                      ShowCase{"layer key has no category", {0xA0, 0x01, 0}, -1, -1, 1, 0},
                      ShowCase{"M key has no category", {0xD0, 0xA2, 3}, -1, -1, 1, 0},
                      ShowCase{"unknown media usage", {0x30, 0x01, 0x07}, 7, -1, 1, 0}));

// With a macro count of 2, index 2 is out of range, but index 1 in repeat mode is in range and its
// third byte 7 becomes the repeat count.
TEST(KeyCodePackingShow, MacroIndexEqualToTheCountIsOutOfRange) {
  KeyFields f = KeyCodePacking::Show({0x70, 2, 1}, 2);
  EXPECT_EQ(f.macro, -1);
  EXPECT_EQ(f.macroMode, -1);
  // Nothing to build from: the previous code stays.
  EXPECT_FALSE(KeyCodePacking::Build(f, 2));
  f = KeyCodePacking::Show({0x71, 1, 7}, 2);
  EXPECT_EQ(f.macro, 1);
  EXPECT_EQ(f.macroMode, KeyCodePacking::kRepeatItem);
  EXPECT_EQ(f.repeat, 7);
}

TEST(KeyCodePackingShow, KeyboardKeysWithoutANameOrWithTwoModifiers) {
  KeyCode held;
  // No row names 0x20 0 0x03: nothing selected and the held code becomes 0x20 0 0.
  KeyFields f = KeyCodePacking::Show({0x20, 0, 0x03}, 0, &held);
  EXPECT_EQ(f.modifier, -1);
  EXPECT_EQ(f.nameRow, -1);
  EXPECT_EQ(held, (KeyCode{0x20, 0, 0}));
  // Ctrl+Shift (3) is no single option: parameter 1 is cleared, the key stays.
  f = KeyCodePacking::Show({0x20, 0x03, 0x04}, 0, &held);
  EXPECT_EQ(f.modifier, 0);
  EXPECT_EQ(held, (KeyCode{0x20, 0, 0x04}));
  // The selected name row holds the bare key without the cleared modifier byte.
  EXPECT_EQ(editors::KeyTables::Names()[static_cast<size_t>(f.nameRow)].code, (KeyCode{0x20, 0, 0x04}));
}

// field is a member pointer, so one test body can check whichever field a case clamps.
struct ClampCase {
  const char* what;
  KeyFields fields;
  KeyCode built;
  int rewritten;  // the clamped value of the field the case is about
  int KeyFields::*field;
};

// Category fields with one member set through its pointer, plus a direction.
KeyFields With(int category, int KeyFields::*field, int value, int direction = 0) {
  KeyFields f = Category(category);
  f.*field = value;
  f.direction = direction;
  return f;
}

class Clamps : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamps, KeepEveryValueInsideItsBitsAndRewriteTheField) {
  // A mutable copy, because Build rewrites the clamped field in place and the test reads it back.
  ClampCase c = GetParam();
  EXPECT_EQ(KeyCodePacking::Build(c.fields, 4), c.built) << c.what;
  EXPECT_EQ(c.fields.*c.field, c.rewritten) << c.what;
}

// Worked clamps: interval 5 rises to 10 and 300 falls to 255. Shots 0 becomes 1, and the 50 in
// that code is the default interval. Swing delay 17 tops out at 15, giving 0xF0 in the high
// nibble. Count 200 stops at 127. Wheel count 0 with direction 1 becomes 1 and so packs to 0xFF
// instead of wrapping to 0x00.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clamps,
    ::testing::Values(
        ClampCase{"fire interval 5 becomes 10", With(5, &KeyFields::interval, 5), {0x14, 10, 2}, 10, &KeyFields::interval},
        ClampCase{"fire interval 300", With(5, &KeyFields::interval, 300), {0x14, 255, 2}, 255, &KeyFields::interval},
        ClampCase{"shots 0", With(5, &KeyFields::shots, 0), {0x14, 50, 1}, 1, &KeyFields::shots},
        ClampCase{"swing delay 17 stays in its nibble", With(2, &KeyFields::delay, 17), {0x11, 0xF0, 1}, 15,
                  &KeyFields::delay},
        ClampCase{"swing speed -3", With(2, &KeyFields::speed, -3), {0x11, 0x00, 1}, 0, &KeyFields::speed},
        ClampCase{"swing count 200 keeps bit 7 for the direction", With(2, &KeyFields::count, 200, 0), {0x11, 0, 127},
                  127, &KeyFields::count},
        ClampCase{"wheel count 3 direction 1", With(3, &KeyFields::count, 3, 1), {0x12, 0, 0xFD}, 3,
                  &KeyFields::count},
        ClampCase{"wheel count 0 direction 1 does not wrap", With(3, &KeyFields::count, 0, 1), {0x12, 0, 0xFF}, 1,
                  &KeyFields::count},
        ClampCase{"wheel count 500 direction 0", With(3, &KeyFields::count, 500, 0), {0x12, 0, 0x7F}, 127,
                  &KeyFields::count}));

// Macro category 9: mode 2 is stored in the third byte. Repeat mode stores the repeat count there
// instead, clamped to 1..255. Macro 4 with a count of 4 is out of range, so Build fails.
TEST(KeyCodePackingBuild, MacroModesAndRepeatCount) {
  KeyFields f = Category(9);
  f.macro = 3;
  f.macroMode = 2;
  EXPECT_EQ(KeyCodePacking::Build(f, 4), (KeyCode{0x70, 3, 2}));
  f.macroMode = KeyCodePacking::kRepeatItem;
  f.repeat = 1000;
  EXPECT_EQ(KeyCodePacking::Build(f, 4), (KeyCode{0x71, 3, 255}));
  EXPECT_EQ(f.repeat, 255);
  f.repeat = 0;
  EXPECT_EQ(KeyCodePacking::Build(f, 4), (KeyCode{0x71, 3, 1}));
  f.macro = 4;
  EXPECT_FALSE(KeyCodePacking::Build(f, 4));
}

// Modifier option 1 gives byte 0x01 and option 4 gives 0x08. With no name row, the usage byte
// stays 0.
TEST(KeyCodePackingBuild, KeyboardKeyTakesTheModifierOptionAndTheNamedUsage) {
  KeyFields f = Category(6);
  f.modifier = 1;
  f.nameRow = editors::KeyTables::FindRow({0x20, 0, 0x29});  // Esc
  EXPECT_EQ(KeyCodePacking::Build(f, 0), (KeyCode{0x20, 0x01, 0x29}));
  f.modifier = 4;
  f.nameRow = -1;  // empty edit: a modifier alone
  EXPECT_EQ(KeyCodePacking::Build(f, 0), (KeyCode{0x20, 0x08, 0x00}));
}

// These categories build only from a table row, and the default item selects none. Item 17 is the
// last of the 18 media rows, so item 18 is past the end.
TEST(KeyCodePackingBuild, TableCategoriesNeedASelectedRow) {
  for (int category : {1, 4, 7, 8, 10, 11}) {
    KeyFields f = Category(category);
    EXPECT_FALSE(KeyCodePacking::Build(f, 0)) << category;
  }
  KeyFields f = Category(7);
  f.item = 17;
  EXPECT_EQ(KeyCodePacking::Build(f, 0), (KeyCode{0x30, 0x8A, 0x01}));
  f.item = 18;
  EXPECT_FALSE(KeyCodePacking::Build(f, 0));
}

// Each row carries its table's type byte. Find returns the row's own index, so no earlier row
// repeats it.
TEST(KeyFunctionTables, EveryRowCarriesItsTypeAndIsDistinct) {
  struct Table {
    std::span<const KeyCode> rows;
    size_t size;
    uint8_t type;
  };
  using T = editors::KeyFunctionTables;
  for (const Table& t : {Table{T::MouseButtons(), 5, 0x10}, Table{T::Dpi(), 3, 0x13}, Table{T::Media(), 18, 0x30},
                         Table{T::System(), 3, 0x40}, Table{T::Combinations(), 11, 0x20}}) {
    ASSERT_EQ(t.rows.size(), t.size);
    for (size_t i = 0; i < t.rows.size(); ++i) {
      EXPECT_EQ(t.rows[i].type, t.type);
      EXPECT_EQ(T::Find(t.rows, t.rows[i]), static_cast<int>(i));
    }
  }
  // Every media row has a name in the key name table.
  for (const KeyCode& code : T::Media()) EXPECT_NE(editors::KeyTables::TextKeyOf(code), nullptr);
}

}  // namespace

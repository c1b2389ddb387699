/*
 * Tests LightLayoutTable. For a device type and mode number it gives the panels to enable, extra
 * show or hide flags and the direction texts. It maps modes through a shared type so one mode can
 * be applied across device classes, and it gives slider maxima per type. Unknown types and modes
 * beyond a type's table give an all-off layout or -1. The parameterized cases fix the seven panel
 * flags; the other tests cover keyboard specials, shared-type mapping both ways and the maxima.
 */
#include <gtest/gtest.h>

#include <string>

#include "editors/LightLayoutTable.h"

namespace {

using editors::LightLayout;
using editors::LightLayoutTable;

// The seven flags follow the column order in the comment below, the same order as got[] in the
// test.
struct LayoutCase {
  const char* name;
  int type;
  int mode;
  // 7C, CL, PAL, DIR, BRI, SPD, SAME
  bool flags[7];
};

class LayoutRows : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRows, EnableThePanelsOfTheMode) {
  const LayoutCase c = GetParam();
  const LightLayout l = LightLayoutTable::For(c.type, c.mode);
  const bool got[7] = {l.multiColour, l.colour, l.palette, l.direction, l.brightness, l.speed, l.sameMode};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.flags[i]) << c.name << " column " << i;
}

// Types 1, 2, 3 and 7 are covered. Mode 28 and 200 on a keyboard, mouse mode 12, headset mode 5
// and type 42 all give every flag off.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutRows,
                         ::testing::Values(LayoutCase{"keyboard_static", 1, 1, {1, 1, 1, 0, 1, 0, 1}},
                                           LayoutCase{"keyboard_flash", 1, 23, {1, 1, 1, 0, 1, 1, 1}},
                                           LayoutCase{"keyboard_row_wave", 1, 14, {0, 0, 0, 1, 1, 1, 0}},
                                           LayoutCase{"keyboard_off", 1, 20, {0, 0, 0, 0, 0, 0, 1}},
                                           LayoutCase{"keyboard_mode_28", 1, 28, {0, 0, 0, 0, 0, 0, 0}},
                                           LayoutCase{"keyboard_mode_200", 1, 200, {0, 0, 0, 0, 0, 0, 0}},
                                           LayoutCase{"mouse_0", 2, 0, {1, 1, 1, 1, 1, 1, 0}},
                                           LayoutCase{"mouse_1", 2, 1, {0, 0, 0, 0, 1, 1, 1}},
                                           LayoutCase{"mouse_3", 2, 3, {0, 1, 1, 0, 1, 0, 1}},
                                           LayoutCase{"mouse_8", 2, 8, {0, 0, 0, 0, 1, 1, 0}},
                                           LayoutCase{"mouse_9", 2, 9, {0, 0, 0, 0, 0, 0, 1}},
                                           LayoutCase{"mouse_other", 2, 12, {0, 0, 0, 0, 0, 0, 0}},
                                           LayoutCase{"mousepad_4", 3, 4, {1, 1, 1, 0, 1, 1, 1}},
                                           LayoutCase{"mousepad_8", 3, 8, {0, 0, 0, 0, 0, 0, 1}},
                                           LayoutCase{"headset_0", 7, 0, {1, 1, 1, 1, 1, 1, 0}},
                                           LayoutCase{"headset_5", 7, 5, {0, 0, 0, 0, 0, 0, 0}},
                                           LayoutCase{"unknown_type", 42, 1, {0, 0, 0, 0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mode 28 turns every panel off yet keeps colourLayout true. Mouse mode 1 does not touch the
// colour layout at all.
TEST(LightLayoutTable, KeyboardModesShowTheirOwnPanelsAndTexts) {
  const LightLayout preset = LightLayoutTable::For(1, 17);
  EXPECT_TRUE(preset.speedHidden);
  EXPECT_TRUE(preset.zzccShown);
  const LightLayout custom = LightLayoutTable::For(1, 19);
  EXPECT_TRUE(custom.customShown);
  const LightLayout music = LightLayoutTable::For(1, 21);
  EXPECT_TRUE(music.audioShown);
  EXPECT_EQ(music.colourTab, 1);
  EXPECT_STREQ(LightLayoutTable::For(1, 18).leftText, "light_set_outside_to_inside_text");
  EXPECT_STREQ(LightLayoutTable::For(1, 24).rightText, "light_set_anticlockwise_text");
  EXPECT_TRUE(LightLayoutTable::For(1, 28).colourLayout) << "mode 28 keeps the colour panel enabled";
  EXPECT_FALSE(LightLayoutTable::For(2, 1).touchesColourLayout);
}

struct SameCase {
  int type;
  int mode;
  int sharedType;
};

// SharedType maps a type's mode to a shared number, and ModeForType maps it back for another type.
// Keyboard 20 shares 4, which becomes mouse 9 and mousepad or headset 8. A shared number a type
// lacks, or an unknown type, gives -1.
TEST(LightLayoutTable, SameModeMapsEachClassThroughTheSharedType) {
  const SameCase cases[] = {{1, 2, 0}, {1, 1, 1}, {1, 23, 2}, {1, 3, 3}, {1, 20, 4}, {1, 5, -1},
                            {2, 9, 4}, {2, 3, 1}, {3, 8, 4},  {7, 1, 3}, {7, 9, -1}, {42, 1, -1}};
  for (const SameCase& c : cases)
    EXPECT_EQ(LightLayoutTable::SharedType(c.type, c.mode), c.sharedType) << c.type << "/" << c.mode;
  // Keyboard off (20) puts mice into 9 and mousepads and headsets into 8.
  const int off = LightLayoutTable::SharedType(1, 20);
  EXPECT_EQ(LightLayoutTable::ModeForType(2, off), 9);
  EXPECT_EQ(LightLayoutTable::ModeForType(3, off), 8);
  EXPECT_EQ(LightLayoutTable::ModeForType(7, off), 8);
  EXPECT_EQ(LightLayoutTable::ModeForType(1, 7), -1);
  EXPECT_EQ(LightLayoutTable::ModeForType(42, 0), -1);
}

// Keyboards get 5 steps on both sliders, the other types 4.
TEST(LightLayoutTable, SliderMaximaByType) {
  EXPECT_EQ(LightLayoutTable::MaxBrightness(1), 5);
  EXPECT_EQ(LightLayoutTable::MaxSpeed(1), 5);
  for (int type : {2, 3, 7}) {
    EXPECT_EQ(LightLayoutTable::MaxBrightness(type), 4);
    EXPECT_EQ(LightLayoutTable::MaxSpeed(type), 4);
  }
}

}  // namespace

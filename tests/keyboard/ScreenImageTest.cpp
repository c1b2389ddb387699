// Screen upload image, bitmap bytes, interval rule and picture orientation.
#include <gtest/gtest.h>

#include "keyboard/screen/BmpFile.h"
#include "keyboard/screen/FrameInterval.h"
#include "keyboard/screen/ScreenImage.h"
#include "keyboard/screen/ScreenMedia.h"

namespace {

using keyboard::BmpFile;
using keyboard::FrameInterval;
using keyboard::ScreenFrame;
using keyboard::ScreenGeometry;
using keyboard::ScreenImage;
using keyboard::ScreenMedia;

// Red, green and blue channels, and the 16-bit value expected from them.
struct Rgb565Case {
  uint8_t r, g, b;
  uint16_t value;
};
class Rgb565Table : public ::testing::TestWithParam<Rgb565Case> {};

// Each channel keeps its top bits, 5 for red, 6 for green and 5 for blue. For (0x12, 0x34, 0x56)
// this gives 2 << 11 | 13 << 5 | 10 = 0x11AA. Channels below 8, 4 and 8 drop to 0. The packed
// 0xRRGGBB overload must agree with the three-argument one.
TEST_P(Rgb565Table, PacksFiveSixFive) {
  const Rgb565Case& c = GetParam();
  EXPECT_EQ(ScreenImage::Rgb565(c.r, c.g, c.b), c.value) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  EXPECT_EQ(ScreenImage::Rgb565(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b), c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, Rgb565Table,
                         ::testing::Values(Rgb565Case{255, 255, 255, 0xFFFF}, Rgb565Case{255, 0, 0, 0xF800},
                                           Rgb565Case{0, 255, 0, 0x07E0}, Rgb565Case{0, 0, 255, 0x001F},
                                           Rgb565Case{8, 4, 8, 0x0821}, Rgb565Case{7, 3, 7, 0x0000},
                                           Rgb565Case{0x12, 0x34, 0x56, 0x11AA}));

struct SlotCase {
  int w, h;
  size_t slot;
};
class SlotTable : public ::testing::TestWithParam<SlotCase> {};

// At two bytes a pixel, 240 x 135 needs 64800 bytes, which rounds up to two 32768-byte slots. 128
// x 128 fills exactly one slot. A zero or negative side gives 0.
TEST_P(SlotTable, RoundsUpToWhole32KiB) {
  EXPECT_EQ(ScreenImage::SlotSize(GetParam().w, GetParam().h), GetParam().slot) << GetParam().w << "x" << GetParam().h;
}

INSTANTIATE_TEST_SUITE_P(Table, SlotTable,
                         ::testing::Values(SlotCase{240, 135, 65536}, SlotCase{160, 80, 32768},
                                           SlotCase{128, 128, 32768},  // exact multiple stays
                                           SlotCase{128, 129, 65536}, SlotCase{1, 1, 32768}, SlotCase{0, 135, 0},
                                           SlotCase{240, -1, 0}));

TEST(ScreenImageBuild, FramesGoInSlotsBigEndianWithFillerAfter) {
  std::vector<ScreenFrame> frames(3, ScreenFrame(240, 135));
  frames[0].SetPixel(0, 0, 0xFFFFFF);
  frames[1].SetPixel(0, 0, 0xFF0000);
  frames[2].SetPixel(239, 134, 0x0000FF);
  frames[2].SetPixel(1, 0, 0x00FF00);
  const std::vector<uint8_t> image = ScreenImage::Build(frames);
  // Each 240 x 135 frame takes a 65536-byte slot, so three frames need 196608 bytes. The high byte
  // of each pixel comes first, and bytes 64800 to 65535 of a slot are filler.
  ASSERT_EQ(image.size(), 196608u);
  EXPECT_EQ(image[0], 0xFF);
  EXPECT_EQ(image[1], 0xFF);
  EXPECT_EQ(image[2], 0x00);  // second pixel black
  EXPECT_EQ(image[65536], 0xF8);
  EXPECT_EQ(image[65537], 0x00);
  EXPECT_EQ(image[2 * 65536 + 2], 0x07);
  EXPECT_EQ(image[2 * 65536 + 3], 0xE0);
  // The last pixel is number 134 * 240 + 239 = 32399, so its two bytes sit at 64798 and 64799 of
  // the third slot.
  const size_t last = 2 * 65536 + 2 * (134 * 240 + 239);
  EXPECT_EQ(image[last], 0x00);
  EXPECT_EQ(image[last + 1], 0x1F);
  EXPECT_EQ(image[64800], ScreenImage::kFiller);
  EXPECT_EQ(image[65535], ScreenImage::kFiller);
  frames.emplace_back(10, 10);
  // A 10 x 10 frame among 240 x 135 frames makes Build return nothing. HexDump writes lowercase
  // digits with no separators.
  EXPECT_TRUE(ScreenImage::Build(frames).empty());
  EXPECT_EQ(ScreenImage::HexDump({0x00, 0xAB, 0xFF}), "00abff");
}

TEST(BmpBytes, HeaderOfATwoByOnePicture) {
  // The 54-byte header plus 2 pixels at 4 bytes each gives 62 bytes. A height of -1 stores the
  // rows top-down, and each pixel is written as blue, green, red, 255.
  const std::vector<uint8_t> b = BmpFile::Encode(2, 1, {0x102030, 0xA0B0C0});
  const std::vector<uint8_t> expected = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,            // file header
      40, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,           // size, width, height -1 (top-down)
      1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,                       // planes, bits, no compression, image size
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // resolution, colours
      0x30, 0x20, 0x10, 0xFF, 0xC0, 0xB0, 0xA0, 0xFF};           // blue, green, red, 255
  EXPECT_EQ(b, expected);
  // A zero width, or a pixel count that does not match width times height, gives an empty result.
  EXPECT_TRUE(BmpFile::Encode(0, 1, {}).empty());
  EXPECT_TRUE(BmpFile::Encode(2, 2, {1, 2, 3}).empty());
}

struct IntervalCase {
  const char* text;
  int forUse;
};
class IntervalTable : public ::testing::TestWithParam<IntervalCase> {};

// Empty, non-numeric or overflowing text gives 100. Values below 60, including 0 and negatives,
// become 60. Values above 65535 become 65535. Spaces around the number are accepted.
TEST_P(IntervalTable, TextBecomesTheIntervalSent) {
  EXPECT_EQ(FrameInterval::ForUse(QString::fromLatin1(GetParam().text)), GetParam().forUse) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalTable,
                         ::testing::Values(IntervalCase{"", 100}, IntervalCase{"30", 60}, IntervalCase{"0", 60},
                                           IntervalCase{"59", 60}, IntervalCase{"60", 60}, IntervalCase{"100", 100},
                                           IntervalCase{" 250 ", 250}, IntervalCase{"abc", 100},
                                           IntervalCase{"-5", 60}, IntervalCase{"70000", 65535},
                                           IntervalCase{"99999999999999999999", 100}));

TEST(FrameRate, VideoRateIsOneThousandOverTheInterval) {
  EXPECT_DOUBLE_EQ(FrameInterval::FramesPerSecond(100), 10.0);
  EXPECT_DOUBLE_EQ(FrameInterval::FramesPerSecond(250), 4.0);
  // An interval of 20 is first raised to 60, so the rate is 1000 / 60 and not 50.
  EXPECT_DOUBLE_EQ(FrameInterval::FramesPerSecond(20), 1000.0 / 60);
}

// A picture 2 wide and 3 high with six colours:  a b / c d / e f
const std::vector<uint32_t> kSix = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};

TEST(PictureOrientation, TransposedScreenTurnsThePictureAndFlipsItTopToBottom) {
  // Transposed: a c e / b d f; flipped top to bottom: b d f / a c e.
  const auto out = ScreenMedia::Fit(kSix, 2, 3, ScreenGeometry{3, 2, true});
  EXPECT_EQ(out, (std::vector<uint32_t>{0xB, 0xD, 0xF, 0xA, 0xC, 0xE}));
}

TEST(PictureOrientation, PlainScreenKeepsThePictureAndResizesByNearestNeighbour) {
  EXPECT_EQ(ScreenMedia::Fit(kSix, 2, 3, ScreenGeometry{2, 3, false}), kSix);
  // Doubled: every pixel becomes a 2 x 2 block, no blended colours.
  const auto big = ScreenMedia::Fit(kSix, 2, 3, ScreenGeometry{4, 6, false});
  ASSERT_EQ(big.size(), 24u);
  EXPECT_EQ(big[0], 0xAu);
  EXPECT_EQ(big[1], 0xAu);
  EXPECT_EQ(big[2], 0xBu);
  EXPECT_EQ(big[4 + 3], 0xBu);
  EXPECT_EQ(big[23], 0xFu);
  EXPECT_TRUE(ScreenMedia::Fit(kSix, 2, 3, ScreenGeometry{0, 0, false}).empty());
  // A zero-sized screen gives an empty result, and so does a source of 3 x 3 that supplies only
  // six pixels.
  EXPECT_TRUE(ScreenMedia::Fit(kSix, 3, 3, ScreenGeometry{2, 3, false}).empty());
}

struct PeekCase {
  std::string head;
  bool known;
  int w, h;
};
class PeekTable : public ::testing::TestWithParam<PeekCase> {};

// Only the header bytes are given. PNG holds its width and height as big-endian 32-bit values, GIF
// as little-endian 16-bit values (0xF0 = 240, 0x87 = 135), and BMP as little-endian 32-bit values,
// whose height of -2 comes back as 2. JPEG holds them in the start-of-frame segment, which is
// found after skipping the 4-byte segment before it. A PNG cut off after its signature is unknown.
TEST_P(PeekTable, DimensionsFromTheHeaderAlone) {
  int w = -1, h = -1;
  EXPECT_EQ(ScreenMedia::PeekDimensions(GetParam().head, &w, &h), GetParam().known);
  if (GetParam().known) {
    EXPECT_EQ(w, GetParam().w);
    EXPECT_EQ(h, GetParam().h);
  }
}

// Builds the bytes from ints, so zero bytes stay in the string instead of ending it, as they would
// in a C string.
std::string S(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PeekTable,
    ::testing::Values(
        PeekCase{S({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x13, 0x88, 0, 0, 0, 7}),
                 true, 5000, 7},
        PeekCase{std::string("GIF89a") + S({0xF0, 0x00, 0x87, 0x00}), true, 240, 135},
        PeekCase{std::string("BM") + std::string(16, '\0') + S({3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), true, 3, 2},
        PeekCase{S({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0x10, 0x00, 0x20, 0x00, 3}), true, 8192,
                 4096},
        PeekCase{"not a picture at all", false, 0, 0}, PeekCase{S({0x89, 'P', 'N', 'G'}), false, 0, 0}));

}  // namespace

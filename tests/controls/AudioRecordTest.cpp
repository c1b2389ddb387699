// Spectrum bars: how many fit, how high they are, and that levels stay on the scale.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/CAudioRecordUI.h"

namespace {

using controls::CAudioRecordUI;

TEST(AudioRecord, OneBarEveryTwoPixelsUpToFiveHundred) {
  // Expects ceil(width/2) bars capped at 500: 3 gives 2, and 999 gives 500.
  const std::pair<int, int> cases[] = {{300, 150}, {0, 0},     {1, 1},      {2, 1},
                                       {3, 2},     {999, 500}, {1000, 500}, {4000, 500}};
  for (const auto& [width, bars] : cases) EXPECT_EQ(CAudioRecordUI::BarCount(width), bars) << width;
}

TEST(AudioRecord, LevelsAreHeldToTheScale) {
  CAudioRecordUI bars;
  const std::pair<int, int> cases[] = {{9000, 8192}, {-1, 0}, {8192, 8192}, {4096, 4096}, {2147483647, 8192}};
  // Levels are stored clamped to 0..8192, so 9000 and INT_MAX both read 8192 and -1 reads 0.
  for (const auto& [level, kept] : cases) {
    bars.SetLevel(3, level);
    EXPECT_EQ(bars.GetLevel(3), kept) << level;
  }
  // Indexes outside the bars are ignored and read 0.
  bars.SetLevel(500, 1);  // outside: ignored
  bars.SetLevel(-1, 1);
  EXPECT_EQ(bars.GetLevel(500), 0);
  // A fresh control starts with bar 255 at 255 and bar 256 at 0.
  EXPECT_EQ(bars.GetLevel(255), 255);  // the start-up ramp
  EXPECT_EQ(bars.GetLevel(256), 0);
}

TEST(AudioRecord, BarsArePaintedBlackOnEvenColumnsToTheirHeight) {
  CAudioRecordUI bars;
  // At 300 pixels wide there are 150 bars, one on each even column, with odd columns left as
  // background.
  bars.resize(300, 100);
  bars.SetBkColor(QColor(10, 20, 30));
  bars.SetLevel(0, 8192);
  bars.SetLevel(1, 4096);
  bars.SetLevel(149, 8192);
  QImage image(300, 100, QImage::Format_RGB32);
  bars.render(&image);
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(image.pixel(1, 50)), QColor(10, 20, 30));
  // Level 4096 in a 100-pixel-high control reaches about row 50. Rows above it show background and
  // rows below are black.
  EXPECT_EQ(QColor(image.pixel(2, 49)), QColor(10, 20, 30));
  EXPECT_EQ(QColor(image.pixel(2, 51)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(image.pixel(298, 0)), QColor(0, 0, 0));
  EXPECT_EQ(CAudioRecordUI::BarTop(0, 100), 100);
  EXPECT_EQ(CAudioRecordUI::BarTop(8192, 100), 0);
}

}  // namespace

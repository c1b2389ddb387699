// The ring's sweep and its painting: where it starts, which way it runs.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/CCircleProgressUI.h"

namespace {

// One row: value inside min..max, and the expected sweep in whole degrees.
struct SweepCase {
  int value, min, max, degrees;
};

class CircleSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(CircleSweep, SweepIsTheDonePartOfTheRange) {
  const SweepCase& c = GetParam();
  EXPECT_EQ(controls::CCircleProgressUI::SweepDegrees(c.value, c.min, c.max), c.degrees)
      << c.value << " in " << c.min << ".." << c.max;
}

// The sweep is 360 x (value - min) / (max - min), so 40 in 20..100 gives 20 / 80 x 360 = 90.
// Values outside the range are held to it, an empty or inverted range gives 0, and the full int
// range must not overflow.
INSTANTIATE_TEST_SUITE_P(Table, CircleSweep,
                         ::testing::Values(SweepCase{50, 0, 100, 180}, SweepCase{40, 20, 100, 90},
                                           SweepCase{0, 0, 100, 0}, SweepCase{100, 0, 100, 360},
                                           SweepCase{1, 0, 3, 120}, SweepCase{150, 0, 100, 360},
                                           SweepCase{-5, 0, 100, 0}, SweepCase{10, 10, 10, 0}, SweepCase{5, 10, 0, 0},
                                           SweepCase{2147483647, -2147483647 - 1, 2147483647, 360}));

TEST(CircleProgress, InnerDiscLeavesATenPixelRingAndVanishesOnSmallRings) {
  // The ring is 10 px on every side: 100 x 60 leaves 80 x 40 at (10, 10). At 20 x 20 nothing is
  // left, and at 15 x 15 the disc is also empty.
  EXPECT_EQ(controls::CCircleProgressUI::InnerRect(QRect(0, 0, 100, 60)), QRect(10, 10, 80, 40));
  EXPECT_TRUE(controls::CCircleProgressUI::InnerRect(QRect(0, 0, 15, 15)).isEmpty());
  EXPECT_TRUE(controls::CCircleProgressUI::InnerRect(QRect(0, 0, 20, 20)).isEmpty());
}

// Half of 0..100 covers the left half: from straight down, clockwise (on screen) to straight up.
TEST(CircleProgress, HalfRingStartsAtTheBottomAndRunsClockwise) {
  controls::CCircleProgressUI ring;
  ring.resize(100, 100);
  ring.setRange(0, 100);
  ring.setValue(50);
  ring.SetBkColor(QColor(0, 0, 255));
  ring.SetForeColor(QColor(255, 0, 0));
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  ring.render(&image);
  // (4, 50) lies inside the 10 px ring on the left, and (95, 50) lies inside it on the right.
  EXPECT_EQ(QColor(image.pixel(4, 50)), QColor(255, 0, 0));   // left edge: done
  EXPECT_EQ(QColor(image.pixel(95, 50)), QColor(0, 0, 255));  // right edge: not yet
  // The centre must be white, neither the background colour nor the progress colour.
  EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(255, 255, 255));
}

}  // namespace

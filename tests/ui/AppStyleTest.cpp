/*
 * Checks that under ui::AppStyle, a left click on a horizontal slider's track moves the handle
 * straight to the clicked end instead of stepping by the page step of 1.
 */
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "ui/AppStyle.h"

namespace {

TEST(AppStyle, AClickOnTheSliderTrackPutsTheHandleThere) {
  ui::AppStyle style;
  QSlider slider(Qt::Horizontal);
  slider.setStyle(&style);
  slider.setRange(0, 4);
  slider.setPageStep(1);
  slider.resize(260, 24);
  slider.show();
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(255, 12));
  EXPECT_EQ(slider.value(), 4);
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 12));
  EXPECT_EQ(slider.value(), 0);
}

}  // namespace

// The chart: its view attribute, and what it draws with and without items.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/CChartViewUI.h"

namespace {

using controls::CChartViewUI;

// Counts pixels with any non-zero alpha. Images from Render start fully transparent, so this is
// the number of pixels the chart painted.
int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) ? 1 : 0;
  return n;
}

// render gets only DrawChildren, without DrawWindowBackground, so no background is filled. An
// empty chart then leaves the image all transparent.
QImage Render(CChartViewUI& chart) {
  QImage image(chart.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(ChartView, ViewNamesAndEmptyCharts) {
  CChartViewUI chart;
  chart.resize(120, 80);
  EXPECT_EQ(chart.GetView(), CChartViewUI::kPie);
  // "histpgram" is the accepted name for kHistogram. An unknown name such as "bars" falls back to
  // kPie.
  chart.SetViewName("histpgram");
  EXPECT_EQ(chart.GetView(), CChartViewUI::kHistogram);
  chart.SetViewName("bars");
  EXPECT_EQ(chart.GetView(), CChartViewUI::kPie);
  // Nothing adds items today: an empty pie draws nothing.
  EXPECT_EQ(OpaquePixels(Render(chart)), 0);
  chart.Add("a", 1);
  chart.Add("b", 3);
  EXPECT_GT(OpaquePixels(Render(chart)), 0);
  chart.RemoveAll();
  // After RemoveAll, the histogram view draws nothing as well.
  chart.SetViewName("histpgram");
  EXPECT_EQ(OpaquePixels(Render(chart)), 0);
}

TEST(ChartView, NegativeValuesCountAsZero) {
  CChartViewUI chart;
  // A negative value is stored as 0, so the item is kept but adds nothing.
  chart.Add("a", -5);
  ASSERT_EQ(chart.Items().size(), 1u);
  EXPECT_EQ(chart.Items()[0].value, 0);
}

}  // namespace

// Colour palette: hue/saturation/value maths, surface positions, picking by mouse.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ControlsTestSupport.h"
#include "controls/CColorPaletteUI.h"
#include "controls/PaletteColor.h"

namespace {

using controls::CColorPaletteUI;
using controls::Hsv;
using controls::PaletteColor;

// A colour and its expected hue (degrees), saturation and value (both 0..1).
struct HsvCase {
  uint32_t argb;
  double h, s, v;
};

class HsvTable : public ::testing::TestWithParam<HsvCase> {};

TEST_P(HsvTable, ConvertsBothWays) {
  const HsvCase& c = GetParam();
  const Hsv hsv = PaletteColor::FromArgb(c.argb);
  EXPECT_NEAR(hsv.h, c.h, 0.01) << std::hex << c.argb;
  EXPECT_NEAR(hsv.s, c.s, 0.001) << std::hex << c.argb;
  EXPECT_NEAR(hsv.v, c.v, 0.001) << std::hex << c.argb;
  // ToArgb always sets alpha to 0xFF, so the expected colour has its alpha byte forced on.
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{c.h, c.s, c.v}), c.argb | 0xFF000000u) << std::hex << c.argb;
}

// For 0xFFFF8000 the hue is 60 x (0x80 - 0) / 255 = 60 x 128 / 255, which is about 30.1176.
INSTANTIATE_TEST_SUITE_P(
    Table, HsvTable,
    ::testing::Values(HsvCase{0xFFFF0000, 0, 1, 1}, HsvCase{0xFF00FF00, 120, 1, 1}, HsvCase{0xFF0000FF, 240, 1, 1},
                      HsvCase{0xFFFFFF00, 60, 1, 1}, HsvCase{0xFF00FFFF, 180, 1, 1}, HsvCase{0xFFFF00FF, 300, 1, 1},
                      HsvCase{0xFFFFFFFF, 0, 0, 1}, HsvCase{0xFF000000, 0, 0, 0}, HsvCase{0xFF808080, 0, 0, 128 / 255.0},
                      HsvCase{0xFF800000, 0, 1, 128 / 255.0}, HsvCase{0xFFFF8000, 30.1176, 1, 1},
                      // The alpha byte does not take part.
                      HsvCase{0x000000FF, 240, 1, 1}));

TEST(PaletteColorMaths, EveryByteColourSurvivesTheRoundTrip) {
  int failures = 0;
  // Red steps by 5, green by 3 and blue by 7, which gives 52 x 86 x 37 colours. Only the first
  // four mismatches are printed, but every one is counted.
  for (uint32_t r = 0; r < 256; r += 5)
    for (uint32_t g = 0; g < 256; g += 3)
      for (uint32_t b = 0; b < 256; b += 7) {
        const uint32_t argb = 0xFF000000u | r << 16 | g << 8 | b;
        if (PaletteColor::ToArgb(PaletteColor::FromArgb(argb)) != argb && ++failures < 5)
          ADD_FAILURE() << std::hex << argb;
      }
  EXPECT_EQ(failures, 0);
}

TEST(PaletteColorMaths, OutOfRangeInputsAreHeldNotWrappedIntoOtherColours) {
  // Hue wraps modulo 360, saturation and value are held to 0..1, and a NaN hue is treated as 0,
  // which gives red.
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{360, 1, 1}), 0xFFFF0000u);   // hue wraps
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{-120, 1, 1}), 0xFF0000FFu);  // -120 is 240
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{0, 2, 5}), 0xFFFF0000u);
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{0, -1, -1}), 0xFF000000u);
  EXPECT_EQ(PaletteColor::ToArgb(Hsv{std::nan(""), 1, 1}), 0xFFFF0000u);
}

struct PickCase {
  int x, y, w, h;
  double hue, sat;
};

class SurfacePickTable : public ::testing::TestWithParam<PickCase> {};

TEST_P(SurfacePickTable, PointGivesHueAndSaturation) {
  const PickCase& c = GetParam();
  double hue = -1, sat = -1;
  PaletteColor::SurfacePick(c.x, c.y, c.w, c.h, &hue, &sat);
  EXPECT_NEAR(hue, c.hue, 0.01) << c.x << "," << c.y;
  EXPECT_NEAR(sat, c.sat, 0.001) << c.x << "," << c.y;
}

// On a 361 x 101 surface, x maps to hue x / 360 x 360 and y to saturation 1 - y / 100, so (120,
// 50) gives hue 120 and saturation 0.5. The right edge stays just below 360, and points outside
// are held to the surface.
INSTANTIATE_TEST_SUITE_P(Table, SurfacePickTable,
                         ::testing::Values(PickCase{0, 0, 361, 101, 0, 1}, PickCase{120, 50, 361, 101, 120, 0.5},
                                           PickCase{360, 100, 361, 101, 359.999, 0},
                                           // Outside the surface: held to the edge.
                                           PickCase{-40, -9, 361, 101, 0, 1}, PickCase{900, 500, 361, 101, 359.999, 0},
                                           // Degenerate surfaces divide by nothing.
                                           PickCase{5, 5, 0, 0, 0, 1}, PickCase{5, 5, 1, 1, 0, 1}));

// Every pixel of a 53 x 31 surface must map back to itself through SurfacePick and SurfacePoint,
// and every bar position through BarPick and BarPoint. BarPick holds positions outside the bar to
// 0 and 1.
TEST(PaletteColorMaths, SurfacePointIsWhereThePickCameFrom) {
  const int w = 53, h = 31;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Hsv hsv{0, 0, 1};
      PaletteColor::SurfacePick(x, y, w, h, &hsv.h, &hsv.s);
      int px = -1, py = -1;
      PaletteColor::SurfacePoint(hsv, w, h, &px, &py);
      ASSERT_EQ(px, x);
      ASSERT_EQ(py, y);
    }
  for (int x = 0; x < w; ++x) ASSERT_EQ(PaletteColor::BarPoint(PaletteColor::BarPick(x, w), w), x);
  EXPECT_EQ(PaletteColor::BarPick(-3, w), 0.0);
  EXPECT_EQ(PaletteColor::BarPick(w + 3, w), 1.0);
}

class PaletteControl : public ::testing::Test {
 protected:
  void SetUp() override {
    m_palette = new CColorPaletteUI(&m_host.window);
    m_palette->setObjectName("Pallet");
    m_palette->setGeometry(0, 0, 361, 121);  // surface 361 x 101, bar 14 below a gap
    m_host.window.show();
  }
  // m_host is declared first, so it outlives nothing it owns. The palette is a child of
  // m_host.window and is deleted with it, so the fixture never deletes m_palette itself.
  controlstest::Host m_host;
  CColorPaletteUI* m_palette = nullptr;
};

TEST_F(PaletteControl, SetColourIsReadBackExactlyAndRaisesNothing) {
  // 0x12FEDCBA checks that any alpha is read back as 0xFF.
  for (uint32_t c : {0xFF102030u, 0xFF808080u, 0xFF000000u, 0x12FEDCBAu}) {
    m_palette->SetSelectColor(c);
    EXPECT_EQ(m_palette->GetSelectColor(), c | 0xFF000000u);
  }
  EXPECT_EQ(m_host.recorder.Count("colorchanged"), 0);
}

TEST_F(PaletteControl, ClickOnTheSurfacePicksHueAndSaturationAtTheShownValue) {
  QSignalSpy spy(m_palette, &CColorPaletteUI::ColorChanged);
  m_palette->SetSelectColor(0xFFFFFFFF);
  // White has value 1. The top row is full saturation, and x = 120 is hue 120, which gives pure
  // green. The change raises both the Qt signal and one "colorchanged" notification sent as
  // "Pallet".
  QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(120, 0));  // hue 120, full saturation
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFF00FF00u);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toUInt(), 0xFF00FF00u);
  ASSERT_EQ(m_host.recorder.Count("colorchanged"), 1);
  EXPECT_EQ(m_host.recorder.seen.back().second, "Pallet");

  m_palette->SetSelectColor(0xFF800000);  // value 128/255: the surface shows darker colours
  // The surface keeps the current value of 128/255, so hue 240 at full saturation gives 0xFF000080
  // and not pure blue.
  QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(240, 0));
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFF000080u);
}

TEST_F(PaletteControl, BarSetsTheValueOfTheChosenHue) {
  m_palette->SetSelectColor(0xFF0000FF);
  const QRect bar = m_palette->BarRect();
  // The left end of the bar sets the value to 0, which is black, while the hue of 240 is kept.
  QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(bar.left(), bar.center().y()));
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFF000000u);
  // Back at the right end, value 1 brings the kept hue back as pure blue, even though black itself
  // has no hue.
  QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(bar.right(), bar.center().y()));
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFF0000FFu);  // the hue was kept through black
}

TEST_F(PaletteControl, DragRaisesOnceAtTheEndWithTheFinalColour) {
  m_palette->SetSelectColor(0xFFFFFFFF);
  QTest::mousePress(m_palette, Qt::LeftButton, {}, QPoint(10, 10));
  for (int x = 20; x <= 240; x += 20) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 0), m_palette->mapToGlobal(QPointF(x, 0)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_palette, &move);
  }
  // Moves during a drag change nothing observable, and the notification comes only on release.
  EXPECT_EQ(m_host.recorder.Count("colorchanged"), 0);
  // Released far outside: held to the right edge, top row.
  QTest::mouseRelease(m_palette, Qt::LeftButton, {}, QPoint(900, -50));
  EXPECT_EQ(m_host.recorder.Count("colorchanged"), 1);
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFFFF0000u);
}

TEST_F(PaletteControl, DisabledPaletteIgnoresTheMouse) {
  m_palette->SetSelectColor(0xFF123456);
  m_palette->setEnabled(false);
  QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(120, 0));
  EXPECT_EQ(m_palette->GetSelectColor(), 0xFF123456u);
  EXPECT_EQ(m_host.recorder.Count("colorchanged"), 0);
}

}  // namespace

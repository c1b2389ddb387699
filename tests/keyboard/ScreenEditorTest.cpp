// The screen editor: zoom and placement, cells under the pointer, brush,
// eraser, undo per stroke, thumbnails.
#include <gtest/gtest.h>

#include <QImage>

#include "keyboard/screen/CScreenViewControlUI.h"
#include "keyboard/screen/ScreenCanvas.h"
#include "keyboard/screen/ScreenEditorGeometry.h"
#include "keyboard/screen/StrokeHistory.h"
#include "KeyMapTestSupport.h"

namespace {

using keyboard::CScreenViewControlUI;
using keyboard::ScreenCanvas;
using keyboard::ScreenEditorGeometry;
using keyboard::ScreenFrame;
using keyboard::StrokeHistory;

// The screen's width and height in pixels, and the zoom expected for them, where 0 means no zoom
// is accepted.
struct ScaleCase {
  int w, h, scale;
};
class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

// Each expected zoom keeps the scaled screen within 480 x 270, and the next even zoom would not:
// 120 x 67 at 4 gives 480 x 268, while 6 gives 720. 241 x 135 at 2 is already 482 wide and 240 x
// 136 is 272 high, so both get 0, and so does a zero width.
TEST_P(ScaleTable, LargestEvenZoomThatFits) {
  EXPECT_EQ(ScreenEditorGeometry::Scale(GetParam().w, GetParam().h), GetParam().scale)
      << GetParam().w << "x" << GetParam().h;
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleTable,
                         ::testing::Values(ScaleCase{240, 135, 2}, ScaleCase{160, 80, 2}, ScaleCase{120, 67, 4},
                                           ScaleCase{60, 30, 8}, ScaleCase{241, 135, 0}, ScaleCase{240, 136, 0},
                                           ScaleCase{0, 10, 0}));

// The result is the window's top-left moved by an offset. The first case gives 100 + 486 = 586 and
// 50 + 265 = 315. In the second case the size requested is 240 x 135, but the result is still 480
// x 270. In the third case the offset would push the editor past 1280 x 1024, so its right and
// bottom edges are pulled back to 800 + 480 = 1280 and 754 + 270 = 1024.
TEST(EditorPlacement, BesideTheMainWindowAndInsideTheWorkArea) {
  const QSize size(480, 270);
  // Large work area: offset (486, 265), size kept.
  EXPECT_EQ(ScreenEditorGeometry::Place(QRect(100, 50, 1200, 800), QRect(0, 0, 1920, 1040), size),
            QRect(586, 315, 480, 270));
  // Small work area: offset (324, 174) at 480 x 270.
  EXPECT_EQ(ScreenEditorGeometry::Place(QRect(100, 50, 900, 600), QRect(0, 0, 1280, 1024), QSize(240, 135)),
            QRect(424, 224, 480, 270));
  // Sticking out at the bottom right: moved back in.
  EXPECT_EQ(ScreenEditorGeometry::Place(QRect(1000, 900, 900, 600), QRect(0, 0, 1280, 1024), size),
            QRect(800, 754, 480, 270));
}

struct CellCase {
  int x, y, cell;
  QPoint expected;
};
class CellTable : public ::testing::TestWithParam<CellCase> {};

// The pointer is divided by the cell size, so (3, 5) with cell 2 gives (1, 2). A result outside
// 240 x 135 becomes (-1, -1). Truncating division would turn -1 / 2 into column 0, which the
// negative cases rule out. A cell size of 0 also gives (-1, -1).
TEST_P(CellTable, PointerToCellClippedOutsideTheGrid) {
  const CellCase& c = GetParam();
  EXPECT_EQ(ScreenEditorGeometry::Cell(QPoint(c.x, c.y), c.cell, 240, 135), c.expected) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Table, CellTable,
                         ::testing::Values(CellCase{0, 0, 2, {0, 0}}, CellCase{3, 5, 2, {1, 2}},
                                           CellCase{479, 269, 2, {239, 134}}, CellCase{480, 10, 2, {-1, -1}},
                                           // Left of or above the grid: not column or row 0.
                                           CellCase{-1, 10, 2, {-1, -1}}, CellCase{10, -1, 2, {-1, -1}},
                                           CellCase{10, 10, 0, {-1, -1}}));

TEST(Brush, PenFillsTheSquareClippedAtTheEdgeAndEraserTouchesOnlySetPixels) {
  kbtest::EnsureApplication();
  ScreenCanvas canvas;
  ScreenFrame f(240, 135);
  f.SetBackgroundColour(0x000040);
  f.SetPenColour(0xFF8000);
  canvas.SetFrame(f);
  canvas.SetBrushSize(3);
  // On a 240 x 135 frame, a 3-pixel brush at (238, 133) would reach x 240 and y 135. Only
  // (238..239, 133..134) are painted, and the left neighbour (237, 133) stays unset, so the square
  // grows right and down from the point.
  canvas.PaintBrush(238, 133);
  const ScreenFrame& out = canvas.Frame();
  EXPECT_TRUE(out.IsSet(238, 133));
  EXPECT_TRUE(out.IsSet(239, 134));
  EXPECT_EQ(out.Colour(239, 134), 0xFF8000u);
  EXPECT_FALSE(out.IsSet(237, 133));
  canvas.SetTool(ScreenCanvas::kEraser);
  canvas.SetBrushSize(2);
  // A 2-pixel eraser at (237, 133) covers (237..238, 133..134). Only the set pixel (238, 133) is
  // reset to the background colour, and (239, 134) lies outside the square and keeps its paint.
  canvas.PaintBrush(237, 133);  // (237, 133) unset, (238, 133) set
  EXPECT_FALSE(canvas.Frame().IsSet(238, 133));
  EXPECT_EQ(canvas.Frame().Colour(238, 133), 0x000040u);
  EXPECT_EQ(canvas.Frame().Colour(237, 133), 0x000040u);
  EXPECT_TRUE(canvas.Frame().IsSet(239, 134));
}

TEST(Undo, FirstUndoGivesBackTheFrameAsSelected) {
  ScreenFrame f(8, 4);
  f.SetPixel(1, 1, 0x112233);
  const ScreenFrame selected = f;
  StrokeHistory h;
  h.BeginStroke(f);
  for (int x = 0; x < 8; ++x) {
    // Touch comes before SetPixel so that the history records the value the pixel had before this
    // stroke changed it.
    h.Touch(f, x, 1);
    f.SetPixel(x, 1, 0xFFFFFF);
  }
  h.Touch(f, 1, 1);  // touched twice: the first value counts
  h.EndStroke();
  EXPECT_EQ(h.Depth(), 1);
  ASSERT_TRUE(h.Undo(f));
  EXPECT_EQ(f, selected);
  // With the history empty, Undo returns false and leaves the frame as it is.
  EXPECT_FALSE(h.Undo(f));  // nothing more: the frame is not blanked
  EXPECT_EQ(f, selected);
}

TEST(Undo, RingKeepsTheLatest512Strokes) {
  ScreenFrame f(16, 16);
  StrokeHistory h;
  for (int i = 0; i < 600; ++i) {
    h.BeginStroke(f);
    h.Touch(f, i % 16, (i / 16) % 16);
    // Stroke i sets pixel i (wrapping after 256) to i + 1. After 600 strokes only the last 512
    // remain, so undoing all of them stops at the state left by the first 600 - 512 = 88 strokes.
    f.SetPixel(i % 16, (i / 16) % 16, static_cast<uint32_t>(i + 1));
    h.EndStroke();
  }
  EXPECT_EQ(h.Depth(), StrokeHistory::kDepth);
  for (int i = 0; i < StrokeHistory::kDepth; ++i) ASSERT_TRUE(h.Undo(f));
  EXPECT_FALSE(h.Undo(f));
  // Back to the state after stroke 88: pixel 87 holds 88, pixel 88 stroke 88's old value (set by nobody: unset).
  EXPECT_EQ(f.Colour(87 % 16, 87 / 16), 88u);
  EXPECT_FALSE(f.IsSet(88 % 16, 88 / 16));
  // A stroke that changed nothing is not kept.
  h.BeginStroke(f);
  h.EndStroke();
  EXPECT_EQ(h.Depth(), 0);
}

// Pure black becomes 0x010101 in the bitmap, while other colours keep their value with full alpha.
// The thumbnail border is white when unchecked and 0xD20334 when checked.
TEST(Thumbnail, BitmapTurnsBlackIntoNearBlackAndBorderFollowsSelection) {
  kbtest::EnsureApplication();
  ScreenFrame f(3, 2);
  f.SetPixel(0, 0, 0xFF0000);
  const QImage image = CScreenViewControlUI::BuildBitmap(f);
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(1, 0), 0xFF010101u);
  CScreenViewControlUI thumb;
  thumb.SetFrame(f);
  EXPECT_EQ(thumb.BorderColour(), QColor(255, 255, 255));
  thumb.setChecked(true);
  EXPECT_EQ(thumb.BorderColour(), QColor(0xD2, 0x03, 0x34));
}

}  // namespace

#pragma once
// Sizes and places of the screen editor: its zoom, where it opens beside the
// main window, and which frame cell a pointer position falls in.
#include <QPoint>
#include <QRect>

namespace keyboard {

class ScreenEditorGeometry {
 public:
  static constexpr int kMaxWidth = 480;
  static constexpr int kMaxHeight = 270;

  // The largest even zoom s with W·s <= 480 and H·s <= 270; 0 when even 2 does not fit.
  static int Scale(int width, int height);
  // Beside the main window: at (+486, +265) keeping the size on a work area
  // wider than 1500 and taller than 960, else at (+324, +174) at 480 x 270;
  // then moved inside the work area.
  static QRect Place(const QRect& main, const QRect& workArea, const QSize& size);
  // A rectangle moved inside the work area where it would stick out.
  static QRect KeepInside(QRect r, const QRect& workArea);
  // The cell under a position for cells of `cell` pixels; (-1, -1) left of
  // or above the grid, beyond it, or for a cell size of 0.
  static QPoint Cell(const QPoint& pos, int cell, int width, int height);
};

}  // namespace keyboard

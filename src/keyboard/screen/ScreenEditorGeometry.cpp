/*
 * Computes the editor window's zoom, its opening rectangle next to the main window clamped to the
 * work area, and the frame cell under a pointer position, all as pure arithmetic on integers and
 * rectangles.
 */
#include "keyboard/screen/ScreenEditorGeometry.h"

#include <algorithm>

namespace keyboard {

int ScreenEditorGeometry::Scale(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  int s = 0;
  while (width * (s + 2) <= kMaxWidth && height * (s + 2) <= kMaxHeight) s += 2;
  return s;
}

QRect ScreenEditorGeometry::Place(const QRect& main, const QRect& work, const QSize& size) {
  QRect r;
  if (work.width() > 1500 && work.height() > 960)
    r = QRect(main.left() + 486, main.top() + 265, size.width(), size.height());
  else
    r = QRect(main.left() + 324, main.top() + 174, kMaxWidth, kMaxHeight);
  return KeepInside(r, work);
}

// Right and bottom are clamped first and left and top last. A rectangle larger than the work area
// therefore ends with its top-left corner inside.
QRect ScreenEditorGeometry::KeepInside(QRect r, const QRect& work) {
  if (r.right() > work.right()) r.moveRight(work.right());
  if (r.bottom() > work.bottom()) r.moveBottom(work.bottom());
  if (r.left() < work.left()) r.moveLeft(work.left());
  if (r.top() < work.top()) r.moveTop(work.top());
  return r;
}

QPoint ScreenEditorGeometry::Cell(const QPoint& pos, int cell, int width, int height) {
  // Negative positions are refused before dividing, because integer division truncates toward
  // zero: -3 / 4 would otherwise land in column 0.
  if (cell <= 0 || pos.x() < 0 || pos.y() < 0) return {-1, -1};
  // For example, position (25, 13) with 4-pixel cells gives cell (6, 3).
  const int x = pos.x() / cell, y = pos.y() / cell;
  if (x >= width || y >= height) return {-1, -1};
  return {x, y};
}

}  // namespace keyboard

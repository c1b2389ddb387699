/*
 * Edits one ScreenFrame as a grid of square cells. Presses and moves map to cells through
 * ScreenEditorGeometry and paint or erase with a square brush, recording each touched pixel so
 * that a whole stroke can be undone. A stroke runs from a left press to the release, or to the
 * mouse leaving, and the StrokeStarted and StrokeEnded signals bracket it. SetFrame drops the
 * history, while ReplaceFrame keeps it.
 */
#include "keyboard/screen/ScreenCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "keyboard/screen/ScreenEditorGeometry.h"

namespace keyboard {

ScreenCanvas::ScreenCanvas(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // This is allowed because paintEvent fills the whole rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetTool(kPen);
}

namespace {
QCursor ToolCursor(int tool) {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  if (tool == ScreenCanvas::kPen) {
    // A pencil from the top right down to its tip at the bottom left.
    const QPointF body[] = {{20, 1}, {23, 4}, {7, 20}, {4, 17}};
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    p.drawPolygon(body, 4);
    const QPointF tip[] = {{4, 17}, {7, 20}, {1, 23}};
    p.setBrush(Qt::white);
    p.drawPolygon(tip, 3);
    return QCursor(pix, 1, 22);
  }
  p.setBrush(QColor(0xff, 0x8a, 0xa0));
  p.drawRoundedRect(QRectF(4, 6, 16, 12), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 13, 16, 5));
  return QCursor(pix, 12, 12);
}
}  // namespace

void ScreenCanvas::SetTool(int tool) {
  // Any non-zero value selects the pen and 0 the eraser.
  m_tool = tool ? kPen : kEraser;
  setCursor(ToolCursor(m_tool));
}

void ScreenCanvas::SetFrame(const ScreenFrame& frame) {
  m_frame = frame;
  m_history.Clear();
  m_drawing = false;
  update();
}

void ScreenCanvas::ReplaceFrame(const ScreenFrame& frame) {
  // Closes an open stroke in the history without emitting StrokeEnded.
  if (m_drawing) m_history.EndStroke();
  m_drawing = false;
  m_frame = frame;
  update();
}

// Cells are square and sized by height alone: a 160-pixel-high widget and a 40-row frame give
// 4-pixel cells.
int ScreenCanvas::CellSize() const { return m_frame.Height() > 0 ? height() / m_frame.Height() : 0; }

bool ScreenCanvas::Undo() {
  if (!m_history.Undo(m_frame)) return false;
  update();
  return true;
}

void ScreenCanvas::PaintBrush(int x, int y) {
  // A negative cell stops the brush. Cells past the right or bottom edge are skipped one at a
  // time, so a brush near the edge paints only the part that fits.
  if (x < 0 || y < 0) return;
  for (int dy = 0; dy < m_brush; ++dy)
    for (int dx = 0; dx < m_brush; ++dx) {
      const int cx = x + dx, cy = y + dy;
      if (cx >= m_frame.Width() || cy >= m_frame.Height()) continue;
      if (m_tool == kPen) {
        m_history.Touch(m_frame, cx, cy);
        m_frame.SetPixel(cx, cy, m_frame.PenColour());
      } else if (m_frame.IsSet(cx, cy)) {
        m_history.Touch(m_frame, cx, cy);
        m_frame.ErasePixel(cx, cy);
      }
    }
  update();
}

void ScreenCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const uint32_t bk = m_frame.BackgroundColour();
  p.fillRect(rect(), QColor::fromRgb(bk));
  const int z = CellSize();
  if (z <= 0) return;
  const int w = m_frame.Width(), h = m_frame.Height();
  // The grid is composed in memory and drawn once: a painter call per cell
  // costs more than the whole picture.
  const QSize size(w * z + 1, h * z + 1);
  if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
  const QRgb grid = 0xFF000000u | kGridColour, back = 0xFF000000u | bk;
  for (int py = 0; py < size.height(); ++py) {
    auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(py));
    if (py % z == 0) {
      std::fill(line, line + size.width(), grid);
      continue;
    }
    const int y = py / z;
    for (int x = 0; x < w; ++x) {
      line[x * z] = grid;
      const QRgb c = m_frame.IsSet(x, y) ? 0xFF000000u | m_frame.Colour(x, y) : back;
      std::fill(line + x * z + 1, line + x * z + z, c);
    }
    line[w * z] = grid;
  }
  p.drawImage(0, 0, m_picture);
}

void ScreenCanvas::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || m_frame.IsEmpty()) return;
  m_history.BeginStroke(m_frame);
  m_drawing = true;
  emit StrokeStarted();
  const QPoint cell = ScreenEditorGeometry::Cell(e->position().toPoint(), CellSize(), m_frame.Width(), m_frame.Height());
  m_lastCell = cell;
  PaintBrush(cell.x(), cell.y());
}

void ScreenCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (!m_drawing) return;
  const QPoint cell = ScreenEditorGeometry::Cell(e->position().toPoint(), CellSize(), m_frame.Width(), m_frame.Height());
  // Only a move into a new cell paints.
  if (cell == m_lastCell) return;
  m_lastCell = cell;
  PaintBrush(cell.x(), cell.y());
}

void ScreenCanvas::EndStroke() {
  m_history.EndStroke();
  m_drawing = false;
  m_lastCell = QPoint(-10, -10);
  emit StrokeEnded();
}

void ScreenCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && m_drawing) EndStroke();
}

void ScreenCanvas::leaveEvent(QEvent*) {
  if (m_drawing) EndStroke();
}

}  // namespace keyboard

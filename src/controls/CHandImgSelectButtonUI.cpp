/*
 * Shows a window onto a picture inside a push button and lets the user pan it by dragging. The
 * picture comes from the skin or from the caller. ResetSource chooses the source rectangle
 * whenever the picture or the control's size changes. A press records the drag start, each move
 * shifts the source through MoveSource and repaints, and the release ends the drag. Layout cursor
 * names are also mapped to Qt cursor shapes, and entering and leaving raise their notifications.
 */
#include "controls/CHandImgSelectButtonUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/NotifyPump.h"
#include "ui/SkinPicture.h"

namespace controls {

namespace {
struct CursorRow {
  const char* name;
  Qt::CursorShape shape;
};
// The system cursor names layouts use, and the shapes that look like them.
constexpr CursorRow kCursors[] = {
    {"arrow", Qt::ArrowCursor},    {"ibeam", Qt::IBeamCursor},        {"wait", Qt::WaitCursor},
    {"cross", Qt::CrossCursor},    {"uparrow", Qt::UpArrowCursor},    {"size", Qt::SizeAllCursor},
    {"icon", Qt::ArrowCursor},     {"sizenwse", Qt::SizeFDiagCursor}, {"sizenesw", Qt::SizeBDiagCursor},
    {"sizewe", Qt::SizeHorCursor}, {"sizens", Qt::SizeVerCursor},     {"sizeall", Qt::SizeAllCursor},
    {"no", Qt::ForbiddenCursor},   {"hand", Qt::PointingHandCursor},
};
}  // namespace

CHandImgSelectButtonUI::CHandImgSelectButtonUI(QWidget* parent) : QPushButton(parent) {}

void CHandImgSelectButtonUI::SetHandImage(const QString& name) {
  m_name = name;
  SetPicture(ui::SkinPicture::FromSkin(name));
}

void CHandImgSelectButtonUI::SetPicture(const QPixmap& picture) {
  m_picture = picture;
  ResetSource();
  update();
}

// Resetting also undoes any panning, so a resize or a new picture brings the top left corner back
// into view. Example: a 300 x 200 picture in a 100 x 80 control gives source 0,0 100 x 80, drawn
// one to one; a 50 x 40 picture gives 0,0 50 x 40, stretched over the control.
void CHandImgSelectButtonUI::ResetSource() {
  if (m_picture.isNull()) {
    m_source = QRect();
    return;
  }
  // A picture larger than the control shows its top left part at full size;
  // a smaller one is stretched over the control.
  if (m_picture.width() > width() || m_picture.height() > height())
    m_source = QRect(0, 0, std::min(width(), m_picture.width()), std::min(height(), m_picture.height()));
  else
    m_source = QRect(QPoint(0, 0), m_picture.size());
}

// A case-insensitive linear match over the table in which the first matching row wins. The shape
// is written only on a match, so the caller's variable is untouched for unknown names.
bool CHandImgSelectButtonUI::CursorShape(const QString& name, Qt::CursorShape* shape) {
  for (const CursorRow& row : kCursors) {
    if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
      *shape = row.shape;
      return true;
    }
  }
  return false;
}

void CHandImgSelectButtonUI::SetCursorName(const QString& name) {
  m_cursorName = name;
  Qt::CursorShape shape;
  // An unknown name is still stored and returned by GetCursorName, but the current cursor stays.
  if (CursorShape(name, &shape)) setCursor(shape);
}

// The source moves opposite to the pointer, so the picture seems to follow it. Example: source
// 40,30 100 x 80 in a 300 x 200 picture with delta 50,-10 gives left clamp(-10, 0, 200) = 0 and
// top clamp(40, 0, 120) = 40. When the source is as large as the picture, both limits are 0 and it
// never moves.
QRect CHandImgSelectButtonUI::MoveSource(const QRect& source, const QSize& picture, const QPoint& delta) {
  QRect r = source;
  const int maxX = std::max(0, picture.width() - source.width());
  const int maxY = std::max(0, picture.height() - source.height());
  r.moveLeft(std::clamp(source.left() - delta.x(), 0, maxX));
  r.moveTop(std::clamp(source.top() - delta.y(), 0, maxY));
  return r;
}

void CHandImgSelectButtonUI::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  // Nothing extra is drawn for an empty source, which ResetSource gives for a null picture.
  if (m_picture.isNull() || m_source.isEmpty()) return;
  QPainter p(this);
  p.drawPixmap(rect(), m_picture, m_source);
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  ResetSource();
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* e) {
  // The base class handles the press first, so the button keeps its pressed look and its click on
  // release; panning is added on top.
  QPushButton::mousePressEvent(e);
  if (!isEnabled() || e->button() != Qt::LeftButton) return;
  m_dragPoint = e->position().toPoint();
  m_dragging = true;
}

void CHandImgSelectButtonUI::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* e) {
  QPushButton::mouseMoveEvent(e);
  // m_source is empty without a picture, so a drag then never reaches MoveSource.
  if (!m_dragging || m_source.isEmpty()) return;
  const QPoint p = e->position().toPoint();
  m_source = MoveSource(m_source, m_picture.size(), p - m_dragPoint);
  // The drag point advances on each move, so every move applies only its own increment.
  m_dragPoint = p;
  update();
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* e) {
  // Cleared before the base release, so anything triggered by the resulting click no longer sees a
  // drag in progress.
  m_dragging = false;
  QPushButton::mouseReleaseEvent(e);
}

void CHandImgSelectButtonUI::enterEvent(QEnterEvent* e) {
  QPushButton::enterEvent(e);
  if (isEnabled()) ui::SendNotify(this, "msenter");
}

void CHandImgSelectButtonUI::leaveEvent(QEvent* e) {
  QPushButton::leaveEvent(e);
  ui::SendNotify(this, "msleave");
}

}  // namespace controls

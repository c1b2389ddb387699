/*
 * Tracks a left-button drag on the panel as a rectangle. On release it sets the "selectedmark"
 * property of each key button below the panel from whether the button is visible and touches the
 * rectangle. The press arms the drag and the first move after it starts it. Later moves update the
 * band, and the release applies it, repaints and raises the notification.
 */
#include "controls/CSelectPanelUI.h"

#include <QMouseEvent>

#include "ui/ControlClass.h"
#include "ui/NotifyPump.h"

namespace controls {

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : QFrame(parent) {}

// Example: a = (50,10) and b = (20,40) give top left (20,10) and bottom right (50,40).
QRect CSelectPanelUI::SelectionRect(const QPoint& a, const QPoint& b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

int CSelectPanelUI::ApplySelection(const QRect& selection) {
  int marked = 0;
  for (QWidget* w : findChildren<QWidget*>()) {
    // Only widgets whose control class is DeviceKeyButton take part; other children keep their
    // properties.
    if (ui::ClassOf(w) != QLatin1String("DeviceKeyButton")) continue;
    // The child's position is mapped into the panel's coordinates, so nested buttons are compared
    // with the band in the same space.
    const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
    const bool hit = w->isVisibleTo(this) && r.intersects(selection);
    // Key buttons expose their mark as a property; controls stay free of the keyboard.
    w->setProperty("selectedmark", hit);
    if (hit) ++marked;
  }
  return marked;
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* e) {
  QFrame::mousePressEvent(e);
  if (!isEnabled() || e->button() != Qt::LeftButton) return;
  m_pressed = true;
  m_start = e->position().toPoint();
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* e) {
  QFrame::mouseMoveEvent(e);
  if (m_pressed) m_dragging = true;
  if (!m_dragging) return;
  m_current = e->position().toPoint();
  m_selection = SelectionRect(m_start, m_current);
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  m_pressed = false;
  if (!m_dragging) return;
  m_dragging = false;
  ApplySelection(m_selection);
  update();
  ui::SendNotify(this, "click_select_end");
}

}  // namespace controls

/*
 * Tracks hover through the enter and leave events, and paints a frame over the base frame while
 * the row is hot and not selected. Double clicks and, when enabled, context menus are passed on as
 * notifications to the window.
 */
#include "controls/CCloudShareListItemUI.h"

#include <QContextMenuEvent>
#include <QPainter>

#include "ui/NotifyPump.h"

namespace controls {

CCloudShareListItemUI::CCloudShareListItemUI(QWidget* parent) : QFrame(parent) {}

void CCloudShareListItemUI::SetSelected(bool on) {
  m_selected = on;
  update();
}

void CCloudShareListItemUI::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (!m_hot || m_selected) return;
  QPainter p(this);
  p.setPen(m_hotBorder);
  // The rectangle is shrunk by 1 so the right and bottom edges fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CCloudShareListItemUI::mouseDoubleClickEvent(QMouseEvent* e) {
  QFrame::mouseDoubleClickEvent(e);
  if (isEnabled()) ui::SendNotify(this, "itemactivate");
}

void CCloudShareListItemUI::contextMenuEvent(QContextMenuEvent* e) {
  // With the menu disabled, the event goes to the base class.
  if (!m_menu) return QFrame::contextMenuEvent(e);
  const QPoint at = e->globalPos();
  // The menu point is sent in screen coordinates.
  ui::SendNotify(this, "menu", at.x(), at.y());
  e->accept();
}

void CCloudShareListItemUI::enterEvent(QEnterEvent* e) {
  QFrame::enterEvent(e);
  // A disabled row never becomes hot, but leaving always clears the hot state.
  if (!isEnabled()) return;
  m_hot = true;
  update();
}

void CCloudShareListItemUI::leaveEvent(QEvent* e) {
  QFrame::leaveEvent(e);
  m_hot = false;
  update();
}

}  // namespace controls

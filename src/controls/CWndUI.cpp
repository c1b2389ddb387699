#include "controls/CWndUI.h"

#include <QWindow>

namespace controls {

CWndUI::CWndUI(QWidget* parent) : QWidget(parent) {}

void CWndUI::Attach(QWindow* hosted) {
  m_hosted = hosted;
  Follow();
}

void CWndUI::Follow() {
  if (!m_hosted) return;
  QWidget* top = window();
  // A child of our window is placed in its coordinates, any other on the screen.
  const bool child = top && m_hosted->parent() == top->windowHandle();
  const QPoint at = child ? mapTo(top, QPoint(0, 0)) : mapToGlobal(QPoint(0, 0));
  m_hosted->setGeometry(QRect(at, size()));
  m_hosted->setVisible(isVisible());
}

void CWndUI::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  Follow();
}

void CWndUI::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Follow();
}

void CWndUI::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Follow();
}

void CWndUI::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  Follow();
}

}  // namespace controls

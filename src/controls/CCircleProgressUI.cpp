/*
 * Paints the ring described in the header from QProgressBar's value, minimum and maximum.
 * SweepDegrees and InnerRect are static helpers that compute the geometry apart from painting.
 */
#include "controls/CCircleProgressUI.h"

#include <QPainter>
#include <algorithm>

namespace controls {

// The base class's percentage text is hidden; the ring shows progress without it.
CCircleProgressUI::CCircleProgressUI(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

void CCircleProgressUI::SetBkColor(const QColor& c) {
  m_bkColor = c;
  update();
}

void CCircleProgressUI::SetForeColor(const QColor& c) {
  m_foreColor = c;
  update();
}

int CCircleProgressUI::SweepDegrees(int value, int min, int max) {
  if (max <= min) return 0;
  // The arithmetic is in double so that max − min cannot overflow. For example, 0..100 at 25 gives
  // 90.
  const double part = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
  return static_cast<int>(std::clamp(part, 0.0, 1.0) * 360.0);
}

QRect CCircleProgressUI::InnerRect(const QRect& rect) {
  // For example, 30×30 gives 10×10 at (10, 10); a width of 20 or less leaves an empty rectangle.
  const int w = std::max(0, rect.width() - 2 * kRingWidth);
  const int h = std::max(0, rect.height() - 2 * kRingWidth);
  return QRect(rect.x() + kRingWidth, rect.y() + kRingWidth, w, h);
}

void CCircleProgressUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRect r = rect();
  p.setBrush(m_bkColor);
  p.drawEllipse(r);
  // Qt counts angles anticlockwise from three o'clock: straight down is -90,
  // and a clockwise sweep is negative.
  const int sweep = SweepDegrees(value(), minimum(), maximum());
  p.setBrush(m_foreColor);
  // An empty sweep is skipped rather than drawn.
  if (sweep > 0) p.drawPie(r, -90 * 16, -sweep * 16);
  const QRect inner = InnerRect(r);
  if (!inner.isEmpty()) {
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawEllipse(inner);
  }
}

}  // namespace controls

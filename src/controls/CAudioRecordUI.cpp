/*
 * Stores up to 500 spectrum levels and paints them as bars. SetLevel clamps each level and
 * repaints; paintEvent draws as many bars as the width allows, using BarCount and BarTop.
 */
#include "controls/CAudioRecordUI.h"

#include <QPainter>
#include <algorithm>

namespace controls {

CAudioRecordUI::CAudioRecordUI(QWidget* parent) : QLabel(parent) {
  // A ramp, so that the bars show before any sound arrives.
  for (int i = 0; i < 256; ++i) m_levels[i] = i;
}

void CAudioRecordUI::SetBkColor(const QColor& c) {
  m_bkColor = c;
  update();
}

void CAudioRecordUI::SetLevel(int index, int level) {
  if (index < 0 || index >= kLevels) return;
  m_levels[index] = std::clamp(level, 0, kMaxLevel);
  update();
}

int CAudioRecordUI::GetLevel(int index) const { return index >= 0 && index < kLevels ? m_levels[index] : 0; }

// One bar per two pixels, rounded up: a width of 7 gives 4 bars, at x = 0, 2, 4 and 6.
int CAudioRecordUI::BarCount(int width) { return std::clamp((width + 1) / 2, 0, kLevels); }

int CAudioRecordUI::BarTop(int level, int height) {
  level = std::clamp(level, 0, kMaxLevel);
  // The product is taken in long long so that 8192 × height cannot overflow. For example, level
  // 4096 at height 100 gives top 50.
  return height - static_cast<int>(static_cast<long long>(level) * height / kMaxLevel);
}

void CAudioRecordUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, m_bkColor);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  const int bars = BarCount(r.width());
  for (int i = 0; i < bars; ++i) {
    const int x = r.left() + 2 * i;
    const int top = r.top() + BarTop(m_levels[i], r.height());
    // Level 0 puts the top one pixel below the bottom, so no line is drawn.
    if (top <= r.bottom()) p.drawLine(x, top, x, r.bottom());
  }
}

}  // namespace controls

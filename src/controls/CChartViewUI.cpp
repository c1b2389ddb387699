/*
 * Paints the item list as a pie or a histogram, depending on m_view. The layout properties set
 * through the header feed this code. paintEvent picks the paint manager's font and then one of the
 * two painters; each painter returns early when there is nothing to scale against.
 */
#include "controls/CChartViewUI.h"

#include <QPainter>
#include <algorithm>

#include "ui/PaintManager.h"
#include "ui/SkinPicture.h"

namespace controls {

namespace {
// Slice i, or histogram pillar 0 when no pillar picture is set, takes colour i modulo 6.
const QColor kSliceColours[] = {QColor(0xFF, 0x4D, 0x5E), QColor(0x4D, 0xA6, 0xFF), QColor(0x5E, 0xD0, 0x8A),
                                QColor(0xFF, 0xB8, 0x4D), QColor(0xB0, 0x6C, 0xFF), QColor(0x8A, 0x93, 0xA6)};
}

CChartViewUI::CChartViewUI(QWidget* parent) : QWidget(parent) {}

void CChartViewUI::SetViewName(const QString& name) {
  // Only "histpgram", compared case-insensitively, selects the histogram; any other name gives the
  // pie.
  m_view = name.compare("histpgram", Qt::CaseInsensitive) == 0 ? kHistogram : kPie;
  update();
}

void CChartViewUI::SetShadowImage(const QString& name) {
  m_shadowName = name;
  m_shadow = ui::SkinPicture::FromSkin(name);
  update();
}

void CChartViewUI::SetPillarImage(const QString& name) {
  m_pillarName = name;
  m_pillar = ui::SkinPicture::FromSkin(name);
  update();
}

void CChartViewUI::Add(const QString& label, double value) {
  // Negative values are stored as 0.
  m_items.push_back({label, std::max(0.0, value)});
  update();
}

void CChartViewUI::RemoveAll() {
  m_items.clear();
  update();
}

void CChartViewUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (const ui::PaintManager* pm = ui::PaintManager::FromWidget(this)) p.setFont(pm->GetFont(m_fontId));
  if (m_view == kPie)
    PaintPie(p);
  else
    PaintHistogram(p);
}

void CChartViewUI::PaintPie(QPainter& p) {
  double total = 0;
  for (const Item& item : m_items) total += item.value;
  // With no items, or values summing to 0, nothing is drawn, which also avoids dividing by zero.
  if (m_items.empty() || total <= 0) return;
  p.setRenderHint(QPainter::Antialiasing);
  // The pie is the largest centred square, less an 8-pixel margin.
  const int side = std::min(width(), height()) - 8;
  const QRect pie((width() - side) / 2, (height() - side) / 2, side, side);
  // Qt angles are in sixteenths of a degree: 90 × 16 is twelve o'clock, and negative spans run
  // clockwise.
  int start = 90 * 16;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // For example, values 1 and 3 give spans of −1440 and −4320, that is 90° and 270°.
    const int span = -static_cast<int>(m_items[i].value / total * 360.0 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kSliceColours[i % std::size(kSliceColours)]);
    p.drawPie(pie, start, span);
    start += span;
  }
  if (!m_showText) return;
  p.setPen(QColor(0xD8, 0xDC, 0xE4));
  // Labels are listed down the top-left corner, one per line.
  int y = 4 + p.fontMetrics().ascent();
  for (const Item& item : m_items) {
    p.drawText(4, y, item.label);
    y += p.fontMetrics().height();
  }
}

void CChartViewUI::PaintHistogram(QPainter& p) {
  // The height comes from the property when it is positive, otherwise from the picture; with no
  // picture it is 0.
  const int shadowH = m_shadowHeight > 0 ? m_shadowHeight : (m_shadow.isNull() ? 0 : m_shadow.height());
  if (!m_shadow.isNull() && shadowH > 0) p.drawPixmap(QRect(0, height() - shadowH, width(), shadowH), m_shadow);
  if (m_items.empty()) return;
  double top = 0;
  for (const Item& item : m_items) top = std::max(top, item.value);
  if (top <= 0) return;
  const int n = static_cast<int>(m_items.size());
  // Each item gets an equal slot: width 300 and 4 items give a slot of 75 and a default pillar of
  // 37.
  const int slot = width() / n;
  const int pillarW = m_pillarWidth > 0 ? m_pillarWidth : std::max(4, slot / 2);
  const int textH = m_showText ? p.fontMetrics().height() : 0;
  const int usable = height() - shadowH - textH;
  for (int i = 0; i < n; ++i) {
    // The tallest value fills the usable height, and the others scale to it.
    const int h = static_cast<int>(m_items[i].value / top * usable);
    const QRect pillar(i * slot + (slot - pillarW) / 2, height() - shadowH - h, pillarW, h);
    if (!m_pillar.isNull())
      p.drawPixmap(pillar, m_pillar);
    else
      p.fillRect(pillar, kSliceColours[0]);
    if (m_showText) {
      p.setPen(QColor(0xD8, 0xDC, 0xE4));
      // The label sits in the slot directly above its pillar.
      p.drawText(QRect(i * slot, pillar.top() - textH, slot, textH), Qt::AlignCenter, m_items[i].label);
    }
  }
}

}  // namespace controls

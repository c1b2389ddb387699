/*
 * Implements a colour picker: a hue–saturation surface above a brightness bar, separated by kGap
 * pixels. The current colour is kept both as m_hsv, which drives painting, and as m_color in ARGB.
 * A left press chooses which area is dragged; PickAt updates both forms on every move, and the
 * release reports the result. The surface image is cached and rebuilt only when its size or
 * brightness changes.
 */
#include "controls/CColorPaletteUI.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/Notify.h"
#include "ui/NotifyPump.h"

namespace controls {

namespace {
constexpr int kGap = 6;
}

CColorPaletteUI::CColorPaletteUI(QWidget* parent) : QWidget(parent) {
  setProperty("ui_own_notify", true);
  setMinimumSize(40, 40);
  setCursor(Qt::CrossCursor);
}

void CColorPaletteUI::SetSelectColor(uint32_t argb) {
  // The alpha channel is forced opaque.
  m_color = argb | 0xFF000000u;
  const Hsv hsv = PaletteColor::FromArgb(m_color);
  // A grey or black has no hue of its own: the marker stays where it was.
  if (hsv.v > 0 && hsv.s > 0) m_hsv.h = hsv.h;
  // For black, the saturation is kept too, since it cannot be read from the colour.
  if (hsv.v > 0) m_hsv.s = hsv.s;
  m_hsv.v = hsv.v;
  update();
}

void CColorPaletteUI::SetBarHeight(int height) {
  // The bar height is held to 4..64; the cache is marked stale because the surface size depends on
  // it.
  m_barHeight = std::clamp(height, 4, 64);
  m_surfaceValue = -1;
  update();
}

QRect CColorPaletteUI::SurfaceRect() const {
  // For example, height 100 and a bar height of 16 give a surface of height 78, with the bar at y
  // 84..99. The surface is never less than 1 pixel high.
  return QRect(0, 0, width(), std::max(1, height() - m_barHeight - kGap));
}

QRect CColorPaletteUI::BarRect() const {
  return QRect(0, std::max(0, height() - m_barHeight), width(), std::min(m_barHeight, height()));
}

const QImage& CColorPaletteUI::SurfaceImage() {
  const QRect r = SurfaceRect();
  // Hue and saturation are not part of the key, because the surface spans all of them at the
  // current brightness.
  if (m_surface.size() == r.size() && m_surfaceValue == m_hsv.v) return m_surface;
  m_surface = QImage(r.size(), QImage::Format_RGB32);
  for (int y = 0; y < r.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(m_surface.scanLine(y));
    for (int x = 0; x < r.width(); ++x) {
      Hsv hsv;
      PaletteColor::SurfacePick(x, y, r.width(), r.height(), &hsv.h, &hsv.s);
      hsv.v = m_hsv.v;
      line[x] = PaletteColor::ToArgb(hsv);
    }
  }
  m_surfaceValue = m_hsv.v;
  return m_surface;
}

void CColorPaletteUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect surface = SurfaceRect();
  p.drawImage(surface.topLeft(), SurfaceImage());
  int mx = 0, my = 0;
  PaletteColor::SurfacePoint(m_hsv, surface.width(), surface.height(), &mx, &my);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  // The marker is drawn black on bright colours and white on dark ones.
  p.setPen(QPen(m_hsv.v > 0.5 ? Qt::black : Qt::white, 1.5));
  p.drawEllipse(QPoint(mx, my), 5, 5);

  const QRect bar = BarRect();
  QLinearGradient gradient(bar.topLeft(), bar.topRight());
  gradient.setColorAt(0, Qt::black);
  // The bar runs from black to the current hue and saturation at full brightness.
  gradient.setColorAt(1, QColor::fromRgb(PaletteColor::ToArgb(Hsv{m_hsv.h, m_hsv.s, 1.0})));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(bar, gradient);
  const int bx = bar.left() + PaletteColor::BarPoint(m_hsv.v, bar.width());
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(QRect(bx - 2, bar.top(), 4, bar.height() - 1));
}

void CColorPaletteUI::PickAt(const QPoint& pos) {
  if (m_drag == Drag::Surface) {
    const QRect r = SurfaceRect();
    PaletteColor::SurfacePick(pos.x() - r.left(), pos.y() - r.top(), r.width(), r.height(), &m_hsv.h, &m_hsv.s);
  } else if (m_drag == Drag::Bar) {
    const QRect r = BarRect();
    m_hsv.v = PaletteColor::BarPick(pos.x() - r.left(), r.width());
  }
  m_color = PaletteColor::ToArgb(m_hsv);
  update();
}

void CColorPaletteUI::mousePressEvent(QMouseEvent* e) {
  if (!isEnabled() || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pos = e->position().toPoint();
  // A press on the surface drags the surface. A press no higher than 3 pixels above the bar drags
  // the bar. A press anywhere else does nothing.
  if (SurfaceRect().contains(pos))
    m_drag = Drag::Surface;
  else if (pos.y() >= BarRect().top() - kGap / 2)
    m_drag = Drag::Bar;
  else
    return;
  PickAt(pos);
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent* e) {
  // Moves only update the colour; nothing is reported until the release.
  if (m_drag != Drag::None) PickAt(e->position().toPoint());
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent* e) {
  if (m_drag == Drag::None || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  PickAt(e->position().toPoint());
  m_drag = Drag::None;
  // The result is reported once per release, both as a Qt signal and as a window notification.
  emit ColorChanged(m_color);
  ui::SendNotify(this, ui::notify::kColorChanged, m_color);
}

}  // namespace controls

/*
 * Paints a colour or a picture over a widget's own background through an event filter installed on
 * that widget, which also owns this object. Each setter clears the other kind of fill and
 * schedules a repaint. The filter lets the widget paint first by sending it the paint event again,
 * guarded against re-entry by m_painting, and then draws the skin over that.
 */
#include "windows/SkinBackground.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace windows {

SkinBackground::SkinBackground(QWidget* target) : QObject(target), m_target(target) {
  if (target) target->installEventFilter(this);
}

void SkinBackground::SetColour(const QColor& colour) {
  m_colour = colour;
  m_picture = QPixmap();
  Apply();
}

void SkinBackground::SetPicture(const QPixmap& picture) {
  m_colour = QColor();
  m_picture = picture;
  Apply();
}

void SkinBackground::Clear() {
  m_colour = QColor();
  m_picture = QPixmap();
  Apply();
}

void SkinBackground::Apply() {
  if (m_target) m_target->update();
}

bool SkinBackground::eventFilter(QObject* watched, QEvent* e) {
  // The event sent again below comes back through here with m_painting set and goes to normal
  // handling.
  if (watched != m_target || e->type() != QEvent::Paint || m_painting) return QObject::eventFilter(watched, e);
  // With nothing set, the widget paints as usual.
  if (!m_colour.isValid() && m_picture.isNull()) return false;
  // The widget paints its themed background first; the skin goes over it and
  // under the children, which paint afterwards.
  m_painting = true;
  QCoreApplication::sendEvent(m_target, e);
  m_painting = false;
  QPainter p(m_target);
  const QRect r = m_target->rect();
  if (m_colour.isValid()) {
    p.fillRect(r, m_colour);
  } else {
    // Cover the widget, cropping the picture's middle.
    const QSize scaled = m_picture.size().scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(r.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_picture);
  }
  // Returning true stops the widget from handling the original event a second time.
  return true;
}

}  // namespace windows

/*
 * Draws a frame thumbnail as a checkable push button. SetFrame converts the frame into a cached
 * QImage, and paintEvent scales that image to the button's width. The border colour follows the
 * checked state and the hover flag that the enter and leave events set.
 */
#include "keyboard/screen/CScreenViewControlUI.h"

#include <QPainter>

namespace keyboard {

CScreenViewControlUI::CScreenViewControlUI(QWidget* parent) : QPushButton(parent) {
  setCheckable(true);
  // Auto-exclusive makes the thumbnails that share a parent act as one option group, so checking
  // one unchecks the rest.
  setAutoExclusive(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setProperty("class", GetClass());
}

QImage CScreenViewControlUI::BuildBitmap(const ScreenFrame& frame) {
  if (frame.IsEmpty()) return {};
  QImage image(frame.Width(), frame.Height(), QImage::Format_RGB32);
  const std::vector<uint32_t>& c = frame.Colours();
  for (int y = 0; y < frame.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < frame.Width(); ++x) {
      const uint32_t rgb = c[static_cast<size_t>(y) * frame.Width() + x];
      line[x] = 0xFF000000u | (rgb == 0 ? 0x010101u : rgb);
    }
  }
  return image;
}

void CScreenViewControlUI::SetFrame(const ScreenFrame& frame) {
  m_width = frame.Width();
  m_height = frame.Height();
  m_bitmap = BuildBitmap(frame);
  update();
}

QColor CScreenViewControlUI::BorderColour() const { return QColor::fromRgb(isChecked() || m_hot ? kHotBorder : kBorder); }

void CScreenViewControlUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!m_bitmap.isNull() && m_width > 0) {
    // One cell of margin on each side.
    const double scale = static_cast<double>(width()) / (m_width + 2);
    p.drawImage(QRectF(scale, scale, m_width * scale, m_height * scale), m_bitmap);
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(BorderColour(), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void CScreenViewControlUI::enterEvent(QEnterEvent* e) {
  m_hot = true;
  update();
  QPushButton::enterEvent(e);
}

void CScreenViewControlUI::leaveEvent(QEvent* e) {
  m_hot = false;
  update();
  QPushButton::leaveEvent(e);
}

}  // namespace keyboard

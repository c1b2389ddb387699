/*
 * Draws a skin picture over a push button and, while the pointer is over an enabled button, a
 * delete mark at its bottom right. The mark uses the pictures when they are set and a painted disc
 * otherwise. A press captures the pointer. Moves keep the pressed look and the mark's hot state
 * current. The release then chooses between the delete notification and a normal click, judged
 * from where it happens. The mark's area is worked out at each use from the widget rectangle and
 * the paint manager's scale.
 */
#include "controls/CHandImgButtonUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"
#include "ui/SkinPicture.h"

namespace controls {

CHandImgButtonUI::CHandImgButtonUI(QWidget* parent) : QPushButton(parent) { setMouseTracking(true); }

void CHandImgButtonUI::SetHandImage(const QString& name) {
  m_handName = name;
  m_hand = ui::SkinPicture::FromSkin(name);
  update();
}

void CHandImgButtonUI::SetDeleteNormalImage(const QString& name) {
  m_deleteNormalName = name;
  m_deleteNormal = ui::SkinPicture::FromSkin(name);
  update();
}

void CHandImgButtonUI::SetDeleteHotImage(const QString& name) {
  m_deleteHotName = name;
  m_deleteHot = ui::SkinPicture::FromSkin(name);
  update();
}

void CHandImgButtonUI::SetNoDelete(bool on) {
  m_noDelete = on;
  update();
}

// Offsets are measured from one past the right and bottom edges. At scale 1 on a 100 x 40 button
// at 0,0: right = 100 - 10 = 90, bottom = 40 - 9 = 31, side 20, giving the rectangle 70,11 20 x
// 20. At scale 1.5 the offsets become 15 and 14 (13.5 rounded) and the side 30.
QRect CHandImgButtonUI::DeleteArea(const QRect& button, double scale) {
  const int right = button.right() + 1 - qRound(10 * scale);
  const int bottom = button.bottom() + 1 - qRound(9 * scale);
  const int side = qRound(20 * scale);
  return QRect(right - side, bottom - side, side, side);
}

// Falls back to 1 when the widget has no paint manager, so the mark keeps its unscaled size.
double CHandImgButtonUI::Scale() const {
  const ui::PaintManager* pm = ui::PaintManager::FromWidget(this);
  return pm ? pm->Scale() : 1.0;
}

bool CHandImgButtonUI::InDeleteArea(const QPoint& p) const {
  return !m_noDelete && DeleteArea(rect(), Scale()).contains(p);
}

void CHandImgButtonUI::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  QPainter p(this);
  if (!m_hand.isNull()) p.drawPixmap(rect(), m_hand);
  if (m_hot && !m_noDelete) {
    const QRect area = DeleteArea(rect(), Scale());
    // The hot picture is used only while the pointer is on the mark and that picture loaded;
    // otherwise the normal picture, which may itself be null and then leads to the painted mark.
    const QPixmap& shown = m_overMark && !m_deleteHot.isNull() ? m_deleteHot : m_deleteNormal;
    if (!shown.isNull()) {
      p.drawPixmap(area, shown);
    } else {
      // Without pictures the mark is drawn: a cross in a disc.
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(m_overMark ? QColor(0xE0, 0x31, 0x3F) : QColor(0x26, 0x2A, 0x33));
      p.drawEllipse(area);
      p.setPen(QPen(Qt::white, 2));
      const QRect x = area.adjusted(area.width() / 3, area.height() / 3, -area.width() / 3, -area.height() / 3);
      p.drawLine(x.topLeft(), x.bottomRight());
      p.drawLine(x.topRight(), x.bottomLeft());
    }
  }
}

// The left press is taken without passing it to QPushButton, so the base class never starts its
// own click; the click is issued from mouseReleaseEvent instead.
void CHandImgButtonUI::mousePressEvent(QMouseEvent* e) {
  if (!isEnabled() || e->button() != Qt::LeftButton) return QPushButton::mousePressEvent(e);
  m_captured = true;
  setDown(true);
  e->accept();
}

// A double click acts as another press, so a quick second click still ends in a release action.
void CHandImgButtonUI::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CHandImgButtonUI::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const bool overMark = InDeleteArea(p);
  if (overMark != m_overMark) {
    m_overMark = overMark;
    update();
  }
  // While captured, the button looks pressed only while the pointer is inside it.
  if (m_captured) setDown(rect().contains(p));
  e->accept();
}

void CHandImgButtonUI::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_captured || e->button() != Qt::LeftButton) return QPushButton::mouseReleaseEvent(e);
  const QPoint p = e->position().toPoint();
  m_captured = false;
  setDown(false);
  // The mark wins over the button body: a release on it raises only the delete notification, never
  // the click. A release outside both only ends the capture.
  if (InDeleteArea(p)) {
    ui::SendNotify(this, "click_handdelete");
  } else if (rect().contains(p)) {
    click();
  }
  e->accept();
}

void CHandImgButtonUI::enterEvent(QEnterEvent* e) {
  QPushButton::enterEvent(e);
  // A disabled button never becomes hot, so neither the mark nor "msenter" appears.
  if (!isEnabled()) return;
  m_hot = true;
  ui::SendNotify(this, "msenter");
  update();
}

void CHandImgButtonUI::leaveEvent(QEvent* e) {
  QPushButton::leaveEvent(e);
  // Leaving also clears the mark's hot state, so the next entry starts with the normal picture.
  m_hot = false;
  m_overMark = false;
  ui::SendNotify(this, "msleave");
  update();
}

}  // namespace controls

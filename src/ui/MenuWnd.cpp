/*
 * A frameless pop-up menu built from a layout file. Init builds the window through Create, sizes
 * it to its content, works out its top-left corner from the point and alignment, keeps it on the
 * screen and shows it. A click from a named control posts that name to the owner and closes the
 * menu.
 */
#include "ui/MenuWnd.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>

#include "ui/Messenger.h"

namespace ui {

MenuWnd::MenuWnd(HWND owner, const QString& layout) : m_owner(owner), m_layout(layout) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

QPoint MenuWnd::Place(QPoint point, QSize size, int alignment) {
  // Point (500,300), size 120x80 and right|bottom give (380,220).
  const int x = (alignment & kAlignRight) ? point.x() - size.width() : point.x();
  const int y = (alignment & kAlignBottom) ? point.y() - size.height() : point.y();
  return {x, y};
}

bool MenuWnd::Init(QPoint point, int alignment, QString* error) {
  if (!Create(nullptr, "menu", error)) return false;
  adjustSize();
  QPoint pos = Place(point, size(), alignment);
  // Uses the screen under the point, or the primary screen when no screen contains the point.
  if (QScreen* s = QGuiApplication::screenAt(point) ? QGuiApplication::screenAt(point) : QGuiApplication::primaryScreen()) {
    const QRect area = s->geometry();
    // qMax keeps the upper bound at or above the lower one, so a menu larger than the screen is
    // pinned to its left or top edge.
    pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width() + 1)));
    pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - height() + 1)));
  }
  move(pos);
  show();
  return true;
}

bool MenuWnd::HandleNotify(ui::Notify& msg) {
  if (msg.type != QLatin1String(notify::kClick) || msg.senderName.isEmpty()) return false;
  auto* name = new QString(msg.senderName);
  // The heap string belongs to the receiver only once the post succeeds; when the post fails it is
  // freed here.
  if (!Messenger::Post(m_owner, msg::kMenuCommand, reinterpret_cast<WPARAM>(name), 0)) delete name;
  Close(IDOK);
  return true;
}

}  // namespace ui

/*
 * Runs the popup skin panel placed under an anchor widget. InitWindow paints each colour button in
 * its colour, and PlaceUnderAnchor positions the panel. Clicks on the two tab buttons switch
 * pages. Preset pictures, colours and reset each publish a SkinChangedParam through
 * SkinSettings::Observer; preset pictures and reset are also written to the data folder, while a
 * colour is only published. A picture of the user's own is chosen in a file dialog that opens
 * after the panel has closed.
 */
#include "windows/CSkinFrame.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>

#include "ui/FileDialog.h"
#include "ui/ResourceManager.h"
#include "windows/SkinSettings.h"

namespace windows {

CSkinFrame::CSkinFrame(QWidget* owner, QWidget* anchor, QString dataFolder)
    : ui::WindowImplBase(owner), m_owner(owner), m_anchor(anchor), m_dataFolder(std::move(dataFolder)) {
  // A popup: a click outside closes it.
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void CSkinFrame::InitWindow() {
  // Colour buttons show their colour.
  for (QWidget* w : findChildren<QWidget*>("skin_color_btn")) {
    // The button's "bkcolor" property is parsed as a colour; an invalid string leaves the button's
    // style untouched.
    const QColor c(w->property("bkcolor").toString());
    if (c.isValid()) w->setStyleSheet(QString("background: %1; border-radius: 6px;").arg(c.name()));
  }
}

void CSkinFrame::OnFinalMessage() { deleteLater(); }

QPoint CSkinFrame::PopupPosition(const QRect& anchorOnScreen, const QSize& panel) {
  // QRect::right() and bottom() are the last pixel, hence the +1. For example, an anchor at
  // (500,20) sized 40x30 with a 200-wide panel gives (340,50).
  return QPoint(anchorOnScreen.right() + 1 - panel.width(), anchorOnScreen.bottom() + 1);
}

void CSkinFrame::PlaceUnderAnchor() {
  if (!m_anchor) return;
  const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
  move(PopupPosition(anchor, size()));
}

// The title and owner are copied first because Close leads to deletion, after which the members
// cannot be used.
void CSkinFrame::ChooseCustomPicture() {
  const QString title = ui::ResourceManager::Instance().GetText("skin_Custom");
  QWidget* owner = m_owner;
  // The panel goes first: nothing of it is alive while the dialog waits for the user.
  Close(ui::IDCANCEL);
  // The lambda is owned by qApp rather than the panel, so it still runs after the panel is gone.
  // If the owner is destroyed first, the QPointer turns to null.
  QTimer::singleShot(0, qApp, [owner = QPointer<QWidget>(owner), title] {
    const QString path =
        ui::FileDialog::GetOpenFileName(owner, title, QStringLiteral("Pictures (*.png);;All files (*)"));
    // An empty path means the dialog was cancelled, and nothing is published.
    if (path.isEmpty()) return;
    // The path is allowed before it is broadcast, so receivers can accept an absolute path.
    SkinSettings::AllowCustomPicture(path);
    SkinChangedParam p;
    p.picture = path;
    SkinSettings::Observer().Broadcast(p);
  });
}

bool CSkinFrame::HandleNotify(ui::Notify& msg) {
  if (msg.type != QLatin1String(ui::notify::kClick)) return ui::WindowImplBase::HandleNotify(msg);
  const QString& name = msg.senderName;
  auto* tab = FindControl<QStackedWidget>("skin_tab");
  if (name == QLatin1String("skin_image") || name == QLatin1String("skin_color")) {
    if (tab) tab->setCurrentIndex(name == QLatin1String("skin_image") ? 0 : 1);
    return true;
  }
  if (name == QLatin1String("skin_image_btn") && msg.sender) {
    SkinChangedParam p;
    p.picture = msg.sender->property("userdata").toString();
    SkinSettings::Observer().Broadcast(p);
    SkinSettings::Write(m_dataFolder, true, p.picture);
    return true;
  }
  if (name == QLatin1String("skin_color_btn") && msg.sender) {
    SkinChangedParam p;
    p.isColour = true;
    p.colour = QColor(msg.sender->property("bkcolor").toString()).rgba();
    SkinSettings::Observer().Broadcast(p);
    return true;
  }
  if (name == QLatin1String("skin_reset")) {
    SkinChangedParam p;
    p.picture = SkinSettings::kDefaultPicture;
    SkinSettings::Observer().Broadcast(p);
    SkinSettings::Write(m_dataFolder, false, p.picture);
    return true;
  }
  if (name == QLatin1String("skin_Custom")) {
    ChooseCustomPicture();
    return true;
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

}  // namespace windows

/*
 * Wraps a QSystemTrayIcon and turns its activations into messages sent to an owner handle.
 */
#include "ui/TrayIcon.h"

#include <QSystemTrayIcon>

#include "ui/Messenger.h"
#include "ui/WindowImplBase.h"

namespace ui {

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() { DeleteTrayIcon(); }

bool TrayIcon::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::CreateTrayIcon(HWND owner, int iconId, const QString& tip, unsigned callbackMessage) {
  // Any existing icon is removed first, so calling this again replaces it.
  DeleteTrayIcon();
  m_icon = std::make_unique<QSystemTrayIcon>(WindowImplBase::IconResource(iconId));
  m_icon->setToolTip(tip);
  connect(m_icon.get(), &QSystemTrayIcon::activated, this,
          [owner, iconId, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
            // A left click becomes button-down then button-up, and a context request becomes
            // right-button-up; double and middle clicks send nothing.
            switch (reason) {
              case QSystemTrayIcon::Trigger:
                Messenger::Send(owner, callbackMessage, iconId, msg::kLButtonDown);
                Messenger::Send(owner, callbackMessage, iconId, msg::kLButtonUp);
                break;
              case QSystemTrayIcon::Context:
                Messenger::Send(owner, callbackMessage, iconId, msg::kRButtonUp);
                break;
              default:
                break;
            }
          });
  m_icon->show();
  // Returns true in every case once the icon is shown.
  return true;
}

void TrayIcon::DeleteTrayIcon() {
  // Does nothing when no icon exists.
  if (m_icon) m_icon->hide();
  m_icon.reset();
}

QRect TrayIcon::Geometry() const { return m_icon ? m_icon->geometry() : QRect(); }

}  // namespace ui

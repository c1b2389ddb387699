// The secondary windows the main window opens (settings, about) and the
// firmware-update launcher.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "app/CMainWnd.h"
#include "app/Debug.h"
#include "device/CQuorantUSBDevice.h"
#include "platform/Folders.h"
#include "ui/ResourceManager.h"
#include "windows/CAboutWnd.h"
#include "windows/CMsgWnd.h"
#include "windows/CSetWnd.h"
#include "windows/CSkinFrame.h"
#include "windows/SkinBackground.h"
#include "windows/SkinSettings.h"
#include "windows/UpdateEntry.h"
#include "windows/UpdateLauncher.h"

namespace app {

using ui::LPARAM;
using ui::WPARAM;

// The caption button places the settings window beside the main window's right edge; the menu
// entry centres it.
void CMainWnd::OnSetBtn(ui::Notify&, int) { OpenSettingsWindow(false); }

void CMainWnd::OnMenuSetWnd(ui::Notify&, int) { OpenSettingsWindow(true); }

void CMainWnd::OnMenuAbout(ui::Notify&, int) { OpenAboutWindow(); }

// Starts from the static table. Rows with product id 0 are left as they are. Other rows have their
// version reset to 0, so a device that is absent or closed shows 0. When several open devices
// share an id, the last one visited sets the version.
std::vector<windows::UpdateEntry> CMainWnd::BuildUpdateEntries() const {
  std::vector<windows::UpdateEntry> entries = windows::UpdateEntry::Table();
  for (windows::UpdateEntry& e : entries) {
    if (e.productId == 0) continue;
    e.version = 0;
    // Rows follow devices by product id, wherever their list items stand.
    ForEachDevice([&e](device::CQuorantUSBDevice* d) {
      if (d->GetIdentity().productId != e.productId) return;
      auto& link = d->GetCommandLink();
      if (!link.IsOpened()) return;
      // A receiver reports the version of its receiver channel and marks secondFlag with -1; any
      // other device reports its cable channel's version.
      if (d->IsReceiver()) {
        e.version = link.ReceiverChannel().GetAttributes().versionNumber;
        e.secondFlag = -1;
      } else {
        e.version = link.CableChannel().GetAttributes().versionNumber;
      }
    });
  }
  return entries;
}

void CMainWnd::ShowModalWindow(ui::WindowImplBase* wnd) {
  // Modal for the user, without a nested event loop: the handler returns, and
  // the window frees itself when it closes (the QPointer then forgets it).
  wnd->setWindowModality(Qt::ApplicationModal);
  wnd->show();
  wnd->raise();
  wnd->activateWindow();
}

void CMainWnd::OpenSettingsWindow(bool centred) {
  // Only one settings window at a time: a live one is kept, and nothing new is opened.
  if (m_setWnd && !m_setWnd->IsDestroyed()) return;
  auto* wnd = new windows::CSetWnd(this);
  QString why;
  // When creation fails, the window is deleted and m_setWnd keeps its old value.
  if (!wnd->Create(this, "SetWnd", &why)) {
    qCWarning(lcApp) << "settings window:" << why;
    delete wnd;
    return;
  }
  m_setWnd = wnd;
  wnd->SetDPI(m_pm.GetDPI());
  wnd->SetMainWnd(GetHWND());
  QStringList textIds;
  for (const LanguageEntry& e : Language::LoadList(Language::DefaultListPath()))
    textIds << (e.text.isEmpty() ? e.name : e.text);
  wnd->SetLanguages(textIds, m_languageIndex);
  wnd->SetDataFolder(QString::fromStdString(platform::Folders::UserDataFolder()));
  wnd->SetEntries(BuildUpdateEntries());
  const double scale = m_pm.Scale();
  // The base size is scaled by the display scale and rounded.
  wnd->resize(qRound(windows::CSetWnd::kWidth * scale), qRound(windows::CSetWnd::kHeight * scale));
  if (centred || !isVisible()) {
    wnd->CenterWindow();
  } else {
    const QRect main = frameGeometry();
    // Its right edge sits 30 scaled pixels inside the main window's right edge, and its top 60
    // scaled pixels below the main window's top; at scale 2 that is 60 and 120 pixels.
    wnd->move(main.right() + 1 - qRound(30 * scale) - wnd->width(), main.top() + qRound(60 * scale));
  }
  m_secondaryWindows.push_back(wnd);
  ShowModalWindow(wnd);
}

void CMainWnd::CloseSettingsWindow() {
  if (m_setWnd) m_setWnd->Close(ui::IDCANCEL);
}

void CMainWnd::OpenAboutWindow() {
  // As with settings, a live About window blocks a second one.
  if (m_aboutWnd && !m_aboutWnd->IsDestroyed()) return;
  auto* wnd = new windows::CAboutWnd(this);
  QString why;
  if (!wnd->Create(this, "  ", &why)) {
    qCWarning(lcApp) << "about window:" << why;
    delete wnd;
    return;
  }
  m_aboutWnd = wnd;
  wnd->SetRevisionText(windows::UpdateEntry::ProgramRevision());
  const double scale = m_pm.Scale();
  wnd->resize(qRound(windows::CAboutWnd::kWidth * scale), qRound(windows::CAboutWnd::kHeight * scale));
  wnd->CenterWindow();
  m_secondaryWindows.push_back(wnd);
  ShowModalWindow(wnd);
}

void CMainWnd::OnFirmwareUpdate(WPARAM productId, LPARAM version) {
  using windows::UpdateLauncher;
  // Choose returns None when no updater applies to this product and version.
  const UpdateLauncher::Updater updater = UpdateLauncher::Choose(static_cast<int>(productId), version);
  if (updater == UpdateLauncher::Updater::None) {
    qCDebug(lcApp) << "firmware current" << productId << version;
    return;
  }
  const int page = m_deviceSwitch ? m_deviceSwitch->currentIndex() : -1;
  // "No_device_Link" is the first page of "device_switch".
  if (m_deviceSwitch) m_deviceSwitch->setCurrentIndex(0);
  if (!CMsgWnd::Ask(this, ui::ResourceManager::Instance().GetText("tips_text"), "message_text_24", m_pm.GetDPI(), true,
                    CMsgWnd::kButtonConfirmCancel)) {
    // Declining the update exits the program.
    ExitProgram();
    return;
  }
  QString why;
  // On a successful start the device page stays on its first page.
  if (UpdateLauncher::Start(updater, &why)) return;
  qCWarning(lcApp) << "firmware updater:" << why;
  // On failure, the earlier page comes back before the error is shown.
  if (m_deviceSwitch && page >= 0) m_deviceSwitch->setCurrentIndex(page);
  CMsgWnd::Ask(this, QString(), "update_start_fail_text", m_pm.GetDPI(), true, CMsgWnd::kButtonConfirm);
}

// Returns true for the messages handled here and false for any other, so the caller can handle
// those.
bool CMainWnd::HandleWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case ui::msg::kOpenSettings:
      OpenSettingsWindow(true);
      return true;
    case ui::msg::kClearSetButtonImage:
      // The settings button's fore image is cleared by setting an empty string.
      if (m_captionButtons[8]) m_captionButtons[8]->setProperty("foreimage", QString());
      return true;
    case ui::msg::kUpdateRelay:
      // No window registers as update target; there is nobody to tell.
      return true;
    case ui::msg::kSettingsRelay:
      // Only wParam is forwarded to the settings window; lParam is dropped.
      if (m_setWnd) m_setWnd->SendMessage(ui::msg::kSettingsRelay, wParam, 0);
      return true;
    case ui::msg::kFirmwareUpdate:
      OnFirmwareUpdate(wParam, lParam);
      return true;
    default:
      break;
  }
  return false;
}

void CMainWnd::RelayUpdateProgress(WPARAM wParam, LPARAM lParam) {
  // Progress is forwarded only while the settings window exists and has not been destroyed.
  if (m_setWnd && !m_setWnd->IsDestroyed()) m_setWnd->OnUpdateProgress(wParam, lParam);
}

void CMainWnd::InitSkin() {
  // Registering as receiver means later skin changes arrive through Receive.
  windows::SkinSettings::Observer().AddReceiver(this);
  // Without a "root" control there is no background, and Receive then ignores every change.
  if (QWidget* root = FindControl("root")) m_skinBackground = new windows::SkinBackground(root);
  // A preset chosen in an earlier run comes back; anything else keeps the layout's background.
  const QString stored =
      windows::SkinSettings::ReadStoredPicture(QString::fromStdString(platform::Folders::UserDataFolder()));
  if (stored.isEmpty()) return;
  windows::SkinChangedParam p;
  p.picture = stored;
  // The stored picture goes through the same path as a live change, including its failure message.
  Receive(p);
}

void CMainWnd::Receive(const windows::SkinChangedParam& param) {
  if (!m_skinBackground) return;
  if (param.isColour) {
    // The colour is read as ARGB, so its top byte is the alpha.
    m_skinBackground->SetColour(QColor::fromRgba(param.colour));
    qCDebug(lcApp).noquote() << "skin colour" << QColor::fromRgba(param.colour).name();
    return;
  }
  QPixmap picture;
  QString why;
  if (!windows::SkinSettings::LoadPicture(param.picture, &picture, &why)) {
    qCWarning(lcApp) << "skin picture:" << why;
    // Told once the publisher's handler has returned; the old background stays.
    QTimer::singleShot(0, this, [this] {
      CMsgWnd::Ask(this, QString(), "skin_picture_fail_text", m_pm.GetDPI(), true, CMsgWnd::kButtonConfirm);
    });
    return;
  }
  // The background changes only after the picture has loaded.
  m_skinBackground->SetPicture(picture);
  qCDebug(lcApp).noquote() << "skin picture" << param.picture;
}

void CMainWnd::OnSkinBtn(ui::Notify&, int) {
  // The skin button works as a toggle: a second press closes the open panel.
  if (m_skinFrame && !m_skinFrame->IsDestroyed()) {
    m_skinFrame->Close(ui::IDCANCEL);
    return;
  }
  auto* frame =
      new windows::CSkinFrame(this, m_captionButtons[4], QString::fromStdString(platform::Folders::UserDataFolder()));
  QString why;
  if (!frame->Create(this, "skinframe", &why)) {
    qCWarning(lcApp) << "skin panel:" << why;
    delete frame;
    return;
  }
  m_skinFrame = frame;
  // It is placed under its anchor before it is shown.
  frame->PlaceUnderAnchor();
  frame->show();
}

}  // namespace app

// The window messages the main window acts on: one row per message, written
// once, as the notification routes are. Registered messages (instance, peer,
// game, hook) get their numbers at run time and have rows of their own.
#include <QStackedWidget>
#include <memory>

#include "app/CMainWnd.h"
#include "app/Debug.h"
#include "device/CQuorantUSBDevice.h"
#include "ui/Messenger.h"

namespace app {

using ui::LPARAM;
using ui::LRESULT;
using ui::WPARAM;

// Routes the main window's messages through one table. HandleCustomMessage looks a number up with
// FindMessageRoute, which searches the registered rows built by BuildRegisteredRoutes before the
// fixed rows here. Each row pairs a message number with its handler and two flags, read as
// whileAsleep and handled, which decide whether it runs while m_awake is false and whether the
// message counts as handled. Numbers with no row go to the secondary windows, and only while
// awake.
struct MainWndMessages {
  using Row = CMainWnd::MessageRoute;

  // The fixed numbers. Rows marked "while asleep" also run while the system is suspended.
  static constexpr Row kFixed[] = {
      {ui::msg::kActivate, &CMainWnd::OnActivateMessage, true, false},
      {ui::msg::kMouseHover, &CMainWnd::OnMouseHoverMessage, true, false},
      {ui::msg::kMouseLeave, &CMainWnd::OnMouseLeaveMessage, true, false},
      {ui::msg::kMouseWheel, &CMainWnd::OnMouseWheelMessage, true, false},
      {ui::msg::kDestroy, &CMainWnd::OnDestroyMessage, true, true},
      {ui::msg::kPowerBroadcast, &CMainWnd::OnPowerMessage, true, true},
      {ui::msg::kTimer, &CMainWnd::OnTimerMessage, false, true},
      {ui::msg::kTrayIcon, &CMainWnd::OnTrayIconMessage, false, true},
      {ui::msg::kMenuCommand, &CMainWnd::OnMenuCommandMessage, false, true},
      {ui::msg::kInterfaceArrival, &CMainWnd::OnInterfaceArrivalMessage, false, true},
      {ui::msg::kInterfaceRemoval, &CMainWnd::OnInterfaceRemovalMessage, false, true},
      {ui::msg::kShowDeviceItem, &CMainWnd::OnShowDeviceItem, false, true},
      {CMainWnd::kMsgPermissionDenied, &CMainWnd::OnPermissionDeniedMessage, false, true},
      {ui::msg::kDpiNotice, &CMainWnd::OnDpiNoticeMessage, false, true},
      {ui::msg::kShowSettingProgress, &CMainWnd::OnShowSettingProgressMessage, false, true},
      {ui::msg::kApplyLanguage, &CMainWnd::OnLanguageMessage, false, true},
      {ui::msg::kApplyLanguageNoUpload, &CMainWnd::OnLanguageNoUploadMessage, false, true},
      {ui::msg::kStartClockTimer, &CMainWnd::OnStartClockTimerMessage, false, true},
      {ui::msg::kDisplayChange, &CMainWnd::OnDisplayChangeMessage, false, true},
      {ui::msg::kDpiChanged, &CMainWnd::OnDpiChangedMessage, false, true},
      {ui::msg::kCopyData, &CMainWnd::OnCopyDataMessage, false, true},
      {ui::msg::kScreenUndoEnable, &CMainWnd::OnScreenStrokeStart, false, true},
      {ui::msg::kScreenAction, &CMainWnd::OnScreenStrokeEnd, false, true},
  };
};

void CMainWnd::BuildRegisteredRoutes() {
  // Cleared first, so building again after the numbers are registered leaves no duplicate rows.
  m_registeredRoutes.clear();
  m_registeredRoutes.push_back({m_instanceMessage, &CMainWnd::OnInstanceMessage, true, true});
  // 15: an updater's progress, for the settings window.
  m_registeredRoutes.push_back({m_peerMessages[0], &CMainWnd::RelayUpdateProgress, true, true});
  m_registeredRoutes.push_back({m_peerMessages[2], &CMainWnd::OnPeer17Message, true, true});
  // Every game message number leads to the same handler.
  for (unsigned game : m_gameMessages) m_registeredRoutes.push_back({game, &CMainWnd::OnGameMessage, false, true});
  // Macro recording takes these once it exists.
  for (unsigned hook : m_hookMessages) m_registeredRoutes.push_back({hook, &CMainWnd::OnIgnoredMessage, false, true});
}

// A linear search. A registered number that equals a fixed one takes the registered row.
const CMainWnd::MessageRoute* CMainWnd::FindMessageRoute(unsigned msg) const {
  for (const MessageRoute& row : m_registeredRoutes)
    if (row.msg == msg) return &row;
  for (const MessageRoute& row : MainWndMessages::kFixed)
    if (row.msg == msg) return &row;
  return nullptr;
}

LRESULT CMainWnd::HandleCustomMessage(unsigned msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = false;
  const MessageRoute* row = FindMessageRoute(msg);
  // Unknown numbers are passed on only while awake, and the reply is 0 either way.
  if (!row) {
    // The secondary windows' messages (settings, update, skin).
    if (m_awake && HandleWindowMessage(msg, wParam, lParam)) handled = true;
    return 0;
  }
  if (!m_awake && !row->whileAsleep) {
    // The menu item's name is the message's to free, handled or not.
    if (msg == ui::msg::kMenuCommand) delete reinterpret_cast<QString*>(wParam);
    return 0;
  }
  (this->*row->handler)(wParam, lParam);
  // Whether the message counts as handled comes from the row, not from the handler.
  handled = row->handled;
  return 0;
}

void CMainWnd::OnActivateMessage(WPARAM wParam, LPARAM) {
  m_windowActive = wParam != 0;
  // Every device receives the window's new active state.
  ForEachDevice([this](device::CQuorantUSBDevice* d) { d->SetWindowActive(m_windowActive); });
}

void CMainWnd::OnMouseHoverMessage(WPARAM, LPARAM) { qCDebug(lcApp) << "鼠标移入"; }

void CMainWnd::OnMouseLeaveMessage(WPARAM, LPARAM) { qCDebug(lcApp) << "鼠标移出"; }

void CMainWnd::OnMouseWheelMessage(WPARAM, LPARAM) {
  // No edit box or list keeps the focus while the wheel turns.
  if (m_captionButtons[8]) m_captionButtons[8]->setFocus();
}

void CMainWnd::OnDestroyMessage(WPARAM, LPARAM) {
  qCDebug(lcApp) << "退出测试";
  hide();
  StopWorkers();
}

void CMainWnd::OnPowerMessage(WPARAM wParam, LPARAM) {
  // Capture stops on every power message, so a recording is saved before suspend.
  StopInputCapture();
  if (wParam == ui::msg::kPbtApmResumeAutomatic) {
    m_awake = true;
    // On resume each device gets the stored control state back. Suspend releases the lights
    // without changing m_lightsControlled.
    ForEachDevice([this](device::CQuorantUSBDevice* d) { d->SetLightsControlled(m_lightsControlled); });
  } else if (wParam == ui::msg::kPbtApmSuspend) {
    m_awake = false;
    ForEachDevice([](device::CQuorantUSBDevice* d) { d->SetLightsControlled(false); });
  }
}

void CMainWnd::OnInstanceMessage(WPARAM wParam, LPARAM lParam) {
  qCDebug(lcApp) << "软件标示" << m_instanceMessage << wParam << lParam;
  RestoreAndRaise();
}

void CMainWnd::OnIgnoredMessage(WPARAM, LPARAM) {}

// Only wParam 1 with lParam 0 or 1 has an effect, and any other pair is ignored.
void CMainWnd::OnPeer17Message(WPARAM wParam, LPARAM lParam) {
  // A companion program takes (0) or returns (1) the lighting.
  if (wParam == 1 && lParam == 0)
    SetLightsControlled(false);
  else if (wParam == 1 && lParam == 1)
    SetLightsControlled(true);
}

void CMainWnd::OnGameMessage(WPARAM wParam, LPARAM lParam) {
  // wParam is the variant and the low byte of lParam is the mode, so 0x1207 gives mode 7.
  if (device::CQuorantUSBDevice* d = SelectedDevice())
    StartGameEffect(*d, static_cast<int>(wParam), static_cast<int>(lParam & 0xFF));
  // The restore timer runs in every case.
  SetTimer(kTimerGameEffect, kGameEffectMs);
}

void CMainWnd::OnTimerMessage(WPARAM wParam, LPARAM) { OnTimer(static_cast<int>(wParam)); }

void CMainWnd::OnTrayIconMessage(WPARAM, LPARAM lParam) { OnTrayMessage(lParam); }

void CMainWnd::OnMenuCommandMessage(WPARAM wParam, LPARAM) {
  // Takes ownership of the name and deletes it after the command, even when it is null.
  std::unique_ptr<QString> name(reinterpret_cast<QString*>(wParam));
  if (name) OnMenuCommand(*name);
}

void CMainWnd::OnInterfaceArrivalMessage(WPARAM wParam, LPARAM) { OnInterfaceArrival(static_cast<int>(wParam)); }

void CMainWnd::OnInterfaceRemovalMessage(WPARAM wParam, LPARAM) { OnInterfaceRemoval(static_cast<int>(wParam)); }

void CMainWnd::OnPermissionDeniedMessage(WPARAM, LPARAM) { ShowPermissionHelp(); }

void CMainWnd::OnDpiNoticeMessage(WPARAM, LPARAM) { qCDebug(lcApp) << "界面 DPI 1发生变化"; }

void CMainWnd::OnShowSettingProgressMessage(WPARAM, LPARAM) {
  if (m_settingProgress) m_settingProgress->show();
}

void CMainWnd::OnLanguageMessage(WPARAM wParam, LPARAM) { SwitchLanguage(static_cast<int>(wParam), true); }

void CMainWnd::OnLanguageNoUploadMessage(WPARAM wParam, LPARAM) { SwitchLanguage(static_cast<int>(wParam), false); }

void CMainWnd::OnStartClockTimerMessage(WPARAM, LPARAM) { SetTimer(kTimerClock, 30000); }

void CMainWnd::OnDisplayChangeMessage(WPARAM, LPARAM) {
  qCDebug(lcApp) << "显示器分辨率发生变化";
  m_displayChanged = true;
  FitToMonitor();
}

void CMainWnd::OnDpiChangedMessage(WPARAM wParam, LPARAM) {
  // Only the low 16 bits of wParam hold the DPI.
  const int dpi = static_cast<int>(wParam & 0xFFFF);
  if (!m_pm.SetDPI(dpi)) qCDebug(lcApp) << "MAIN_WND DPI SET ERROR";
  // The assets are reset even when SetDPI reports a failure.
  m_pm.ResetDPIAssets();
  CenterWindow();
  qCDebug(lcApp) << "界面 DPI 发生变化";
}

void CMainWnd::OnCopyDataMessage(WPARAM, LPARAM lParam) {
  const auto* data = reinterpret_cast<const ui::CopyData*>(lParam);
  if (!data) return;
  // The two checks are independent, and numbers other than 1 and kCopyDataExternalValues are
  // ignored.
  if (data->dwData == 1) OnSpectrumData(data->bytes);
  if (data->dwData == kCopyDataExternalValues) HandleExternalValues(data->bytes);
  // 3 and 4 are capture notices.
}

}  // namespace app

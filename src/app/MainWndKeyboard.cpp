// The keyboard page's controls: key buttons, system settings, function tabs.
// Each handler finds the selected device and hands the change to it.
#include <QLoggingCategory>

#include <QAbstractButton>

#include "app/CMainWnd.h"
#include "device/CQuorantUSBDevice.h"
#include "devices/CQuorantMouseDevice.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "keyboard/KeyMapView.h"
#include "ui/OptionGroup.h"

Q_LOGGING_CATEGORY(lcKeyboardRoutes, "corvane.app.keyboard", QtWarningMsg)

namespace app {

namespace {
// The function tabs in page-number order (1 lighting .. 9 screen).
constexpr const char* kFunctionTabs[] = {"deng_Op_tab",   "key_Op_tab",        "macro_Op_tab",
                                         "system_Op_tab", "cursor_Op_tab",     "6533_voice_Op_tab",
                                         "magic_Op_tab",  "Virtual7.1_Op_tab", "screen_Op_tab"};
constexpr int kScreenTab = 9;
constexpr int kKeyTab = 2;

keyboard::CQuorantKeyboardDevice* AsKeyboard(device::CQuorantUSBDevice* d) {
  return qobject_cast<keyboard::CQuorantKeyboardDevice*>(d);
}
}  // namespace

void CMainWnd::OnKeyButton(ui::Notify&, int index) {
  if (auto* mouse = qobject_cast<devices::CQuorantMouseDevice*>(SelectedDevice())) {
    // The mouse's buttons are picked on its button sub-page.
    if (index < 0 || index >= devices::CQuorantMouseDevice::kKeys || mouse->GetFunctionTab() != kKeyTab) return;
    mouse->SelectKey(index);
    ShowKeyInEditor(mouse, index);
    return;
  }
  auto* keyboard = AsKeyboard(SelectedDevice());
  if (!keyboard || index < 0 || index >= keyboard::KeyMapView::kKeyIndexCount) return;
  if (keyboard->GetFunctionTab() == keyboard::KeyMapView::kKeyTab) {
    keyboard->SelectKey(index);
    ShowKeyInEditor(keyboard, index);
  }
  // On the lighting tab in custom-colour mode the click paints the key with the single colour.
  else if (keyboard->GetFunctionTab() == keyboard::KeyMapView::kLightingTab)
    keyboard->PaintCustomKey(index);
}

void CMainWnd::OnResetRepeat(ui::Notify&, int) {
  if (auto* keyboard = AsKeyboard(SelectedDevice())) keyboard->ResetRepeatTest();
}

void CMainWnd::OnKeyboardSystemSetting(ui::Notify& msg, int index) {
  // "polling_rate_option_" is also the mouse page's.
  if (auto* keyboard = AsKeyboard(SelectedDevice())) keyboard->OnSystemControl(msg.senderName, index);
  else OnMouseControl(msg, index);
}

void CMainWnd::OnFunctionTab(ui::Notify& msg, int) {
  StopInputCapture();
  device::CQuorantUSBDevice* d = SelectedDevice();
  if (!d) return;
  int page = 0;
  for (int i = 0; i < static_cast<int>(std::size(kFunctionTabs)); ++i)
    if (msg.senderName.compare(QLatin1String(kFunctionTabs[i]), Qt::CaseInsensitive) == 0) page = i + 1;
  if (page == 0) return;
  if (d->GetFunctionTab() == kScreenTab && page != kScreenTab && !MayLeaveScreenTab()) {
    // Declined: the screen tab stays chosen.
    if (auto* tab = d->findChild<QAbstractButton*>(QString::fromLatin1(kFunctionTabs[kScreenTab - 1])))
      ui::OptionGroup::SetChecked(tab, true);
    return;
  }
  if (page == kScreenTab)
    m_previewHidden = false;
  else if (page <= 4)
    m_previewHidden = true;
  if (page == kScreenTab)
    qCDebug(lcKeyboardRoutes) << "kDeviceViewScreenOptionControlName>isFirst = false;";
  else if (page == 1)
    qCDebug(lcKeyboardRoutes) << "kDeviceDengOptionControlName>isFirst = true";
  else if (page == 2)
    qCDebug(lcKeyboardRoutes) << "kDeviceKeyOptionControlName>isFirst = true";
  else if (page == 3)
    qCDebug(lcKeyboardRoutes) << "kDeviceMacroOptionControlName>isFirst = true";
  else if (page == 4)
    qCDebug(lcKeyboardRoutes) << "kDeviceSystemOptionControlName>isFirst = true";
  d->SelectFunctionTab(page);
}

void CMainWnd::SwitchLanguage(int index, bool upload) {
  ApplyLanguage(index);
  if (auto* keyboard = AsKeyboard(SelectedDevice())) keyboard->ApplyLayout(upload);
  ForEachDevice([](device::CQuorantUSBDevice* d) { d->RefreshKeyTexts(); });
}

void CMainWnd::RefreshKeyboardClock() {
  if (auto* keyboard = AsKeyboard(SelectedDevice())) keyboard->RefreshClock();
}

void CMainWnd::OnKeyLightSelectEnd(ui::Notify&, int) {
  // The selection panel has already marked the keys; nothing else changes.
}

}  // namespace app

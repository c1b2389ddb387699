// The key assignment editor of the selected device: the editor builds codes,
// the device stores and sends them, the main window asks and tells.
#include <QLoggingCategory>

#include "app/CMainWnd.h"
#include "device/CQuorantUSBDevice.h"
#include "editors/CKeySetControlUI.h"
#include "editors/CMacroControlUI.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

// At the default level of warning, the qCDebug lines in this file print nothing unless the
// category is enabled.
Q_LOGGING_CATEGORY(lcKeyRoutes, "corvane.app.keys", QtWarningMsg)

namespace app {

namespace {
// The function-tab number of the key page; OnKeySetSave stores an assignment only while the device
// is on it.
constexpr int kKeyTab = 2;

// Gives null for a null device or a page without a key editor.
editors::CKeySetControlUI* KeyEditor(device::CQuorantUSBDevice* d) {
  if (!d) return nullptr;
  return d->findChild<editors::CKeySetControlUI*>(QString::fromLatin1(editors::CKeySetControlUI::kItemName));
}
}  // namespace

// The macro editor is set up first and on its own, so a page without a key editor still gets its
// macro folder. The key editor stays hidden until ShowKeyInEditor shows a picked key.
void CMainWnd::SetUpPageEditors(device::CQuorantUSBDevice* d) {
  if (!d) return;
  SetUpMacroEditor(d);
  editors::CKeySetControlUI* editor = KeyEditor(d);
  if (!editor) return;
  QString why;
  if (!editor->Build(&why)) {
    qCWarning(lcKeyRoutes) << "key editor not built:" << why;
    return;
  }
  editor->SetDeviceKind(d->GetDeviceType());
  editor->FillMacroNames(d->GetMacroNames());
  editor->hide();
}

void CMainWnd::SetUpMacroEditor(device::CQuorantUSBDevice* d) {
  auto* macros = d->findChild<editors::CMacroControlUI*>(QString::fromLatin1(editors::CMacroControlUI::kItemName));
  QString why;
  if (!macros) return;
  if (!macros->Build(&why)) {
    qCWarning(lcKeyRoutes) << "macro editor not built:" << why;
    return;
  }
  // The folder is set only after a successful build.
  macros->SetFolder(d->GetProfileFolder());
}

// If the device has no assignment for this key, the editor keeps its previous content. Macro names
// are reloaded each time, since uploads and saves can change them.
void CMainWnd::ShowKeyInEditor(device::CQuorantUSBDevice* d, int key) {
  editors::CKeySetControlUI* editor = KeyEditor(d);
  uint32_t current = 0, fallback = 0;
  if (!editor || !d->GetKeyAssignment(key, &current, &fallback)) return;
  editor->FillMacroNames(d->GetMacroNames());
  editor->SetAssignment(profiles::KeyCode::FromPacked(current), profiles::KeyCode::FromPacked(fallback));
  editor->EnableButtons(false);
  editor->show();
}

void CMainWnd::OnKeySetSave(ui::Notify&, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CKeySetControlUI* editor = KeyEditor(d);
  // Nothing to store without a picked key on the key tab.
  if (!editor || !editor->HasAssignment() || d->GetSelectedKey() < 0 || d->GetFunctionTab() != kKeyTab) return;
  profiles::KeyCode code;
  const auto result = editor->BuildCode(&code);
  if (result != editors::CKeySetControlUI::BuildResult::Built) {
    qCDebug(lcKeyRoutes) << "key editor: no complete choice" << static_cast<int>(result);
    return;
  }
  // If the device refuses the store, the editor's current assignment and buttons stay unchanged.
  if (!d->StoreKeyAssignment(d->GetSelectedKey(), code.Packed())) return;
  editor->AcceptCurrent(code);
  editor->EnableButtons(true);
}

void CMainWnd::OnKeySetFunction(ui::Notify&, int) {
  if (editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice())) editor->OpenCategory(editor->SelectedCategory());
}

void CMainWnd::OnKeySetMacroMode(ui::Notify& msg, int) {
  editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice());
  if (!editor) return;
  editor->ShowMacroMode(static_cast<int>(msg.wParam));
  // Each change is stored at once through the same checks as the save button.
  OnKeySetSave(msg, 0);
}

void CMainWnd::OnKeySetPicker(ui::Notify& msg, int index) {
  editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice());
  // A wParam of 0 is ignored, so only the notifications carrying a nonzero value select and save.
  if (!editor || msg.wParam == 0) return;
  editor->SelectKeyButton(index);
  OnKeySetSave(msg, 0);
}

void CMainWnd::OnKeySetModifier(ui::Notify& msg, int index) {
  editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice());
  if (!editor || msg.wParam == 0) return;
  editor->SelectModifier(index);
  OnKeySetSave(msg, 0);
}

void CMainWnd::OnKeySetDefault(ui::Notify&, int) {
  if (editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice())) {
    editor->ShowDefault();
    editor->EnableButtons(true);
  }
}

void CMainWnd::OnKeySetCancel(ui::Notify&, int) {
  if (editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice())) {
    editor->ShowCurrent();
    editor->EnableButtons(false);
  }
}

void CMainWnd::OnKeySetEditDone(ui::Notify& msg, int) {
  editors::CKeySetControlUI* editor = KeyEditor(SelectedDevice());
  if (!editor) return;
  if (msg.senderName.compare(QLatin1String("keyset_keyboard_text_edit"), Qt::CaseInsensitive) == 0) {
    OnKeyCaptureEnd(msg, 0);
    // A typed name that names a key is a complete choice.
    if (editor->SelectedCategory() == editors::kCategoryKeyboardKey) OnKeySetSave(msg, 0);
    return;
  }
  editor->NormaliseEdit(msg.senderName);
}

// 0 passes silently. -1 shows message_text_7 and still counts as success. Any other value is shown
// in message_text_16 and stops the write.
bool CMainWnd::ReportMacroUpload(int result) {
  if (result == 0) return true;
  if (result == -1) {
    CMsgWnd::Ask(this, QString(), "message_text_7", m_pm.GetDPI(), true, CMsgWnd::kButtonConfirm);
    return true;
  }
  const QString text = ui::ResourceManager::Instance().GetText("message_text_16").arg(result);
  CMsgWnd::Ask(this, QString(), text, m_pm.GetDPI(), false, CMsgWnd::kButtonConfirm);
  return false;
}

bool CMainWnd::WriteKeysToDevice(device::CQuorantUSBDevice* d) {
  // Macros go first; if they are refused, the keys are neither uploaded nor saved to the profile.
  const int result = d->UploadMacros(d->ListMacros());
  if (!ReportMacroUpload(result)) return false;
  d->UploadCurrentKeys(0);
  d->SaveProfile();
  return true;
}

void CMainWnd::OnKeySetWriteToDevice(ui::Notify& msg, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CKeySetControlUI* editor = KeyEditor(d);
  if (!d || !editor) return;
  if (!WriteKeysToDevice(d)) {
    // The macros do not fit: the picked key goes back to its default.
    editor->ShowDefault();
    OnKeySetSave(msg, 0);
  }
  editor->EnableButtons(false);
}

}  // namespace app

// The macro editor of the selected device and live input: recording into the
// macro editor and key capture into the key editor. The editors build, the
// device stores and sends, the main window asks and tells.
#include <algorithm>
#include <QGuiApplication>
#include <QLoggingCategory>

#include "app/CMainWnd.h"
#include "device/CQuorantUSBDevice.h"
#include "editors/CKeySetControlUI.h"
#include "editors/CMacroControlUI.h"
#include "editors/KeyTables.h"
#include "platform/InputCapture.h"
#include "profiles/CDeviceProfileUI.h"
#include "ui/FileDialog.h"
#include "ui/MenuWnd.h"
#include "ui/PaintManager.h"
#include "windows/CMsgWnd.h"

// Runs the selected device's macro editor and live input capture. The handlers check that an
// editor exists and that no recording is running, call the editor, and show a result through
// MacroResultText and Tell. Changes to the macro list then go through MacroListChanged, which
// updates the key editor. One InputCapture is created on first use and shared by recording and
// key-editor capture. m_captureTarget decides where captured keys and buttons go, and
// StopInputCapture is the single way back, which also saves recordings and re-enables the device
// and profile controls.
Q_LOGGING_CATEGORY(lcMacroRoutes, "corvane.app.macros", QtWarningMsg)

namespace app {

namespace {
using Result = editors::MacroStore::Result;
constexpr const char* kMacroFilter = "Macro Files (*.mac)";

editors::CMacroControlUI* MacroEditor(device::CQuorantUSBDevice* d) {
  return d ? d->findChild<editors::CMacroControlUI*>(QString::fromLatin1(editors::CMacroControlUI::kItemName)) : nullptr;
}
editors::CKeySetControlUI* KeyEditorOf(device::CQuorantUSBDevice* d) {
  return d ? d->findChild<editors::CKeySetControlUI*>(QString::fromLatin1(editors::CKeySetControlUI::kItemName))
           : nullptr;
}
profiles::CDeviceProfileUI* ProfilesOf(device::CQuorantUSBDevice* d) {
  return d ? d->findChild<profiles::CDeviceProfileUI*>(QString::fromLatin1(profiles::CDeviceProfileUI::kItemName))
           : nullptr;
}

// Maps a store result to a message text id. Done and Refused have no text id.
const char* MacroResultText(Result r) {
  switch (r) {
    case Result::Limit: return "message_text_32";
    case Result::NameInUse: return "message_text_5";
    case Result::Blank: return "message_text_5_1";
    case Result::LeadingBlank: return "message_text_5_2";
    case Result::HasAmpersand: return "message_text_5_3";
    case Result::NotAMacro: return "message_text_macro_not_parsed";
    case Result::NameTooLong: return "message_text_34";
    case Result::WriteFailed: return "message_text_profile_write_failed";
    case Result::Done:
    case Result::Refused: return nullptr;
  }
  return nullptr;
}

constexpr const char* kActionMenu = "XML\\Menus\\macro_action_menu.xml";
// Menu items that record relative to a row or edit it, disabled while no row is selected.
constexpr const char* kRowRecordings[] = {"redio_previous_record_time", "redio_previous_constant_time",
                                          "redio_previous_ignore_time", "redio_later_record_time",
                                          "redio_later_constant_time",  "redio_later_ignore_time",
                                          "macro_action_edit"};
// Mouse buttons as macro events: the code with bit 7 for a press, the button bit.
constexpr uint8_t kMouseDown = 0x81, kMouseUp = 0x01;
struct MouseEvent {
  const char* name;
  uint8_t bit;
};
// Button bits as recorded: left 1, right 2, middle 4, back 8, forward 16.
constexpr MouseEvent kMouseEvents[] = {{"left", 1}, {"right", 2}, {"middle", 4}, {"back", 8}, {"forward", 16}};

// Every profile file of the device (the active one included).
std::vector<std::string> ProfilePaths(device::CQuorantUSBDevice* d) {
  // Empty when the device has no profile list.
  std::vector<std::string> paths;
  profiles::CDeviceProfileUI* list = ProfilesOf(d);
  if (!list) return paths;
  const int n = list->CountProfiles();
  for (int i = 0; i < n; ++i) paths.push_back(list->ProfilePath(i).toStdString());
  return paths;
}
}  // namespace

// Reloads the lists first, so the key editor is given the current macro names before the key texts
// are refreshed.
void CMainWnd::MacroListChanged(device::CQuorantUSBDevice* d) {
  d->LoadLists();
  if (editors::CKeySetControlUI* keys = KeyEditorOf(d)) keys->FillMacroNames(d->GetMacroNames());
  d->RefreshKeyTexts();
}

void CMainWnd::OnMacroAdd(ui::Notify&, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CMacroControlUI* editor = MacroEditor(d);
  if (!editor || editor->IsRecording()) return;
  // The limit is checked before the confirmation is asked for.
  if (editor->MacroCount() >= editors::MacroStore::kMaxMacros) return Tell("message_text_32");
  if (!Confirm("message_text_29")) return;
  Tell(MacroResultText(editor->AddMacro()));
  MacroListChanged(d);
}

void CMainWnd::OnMacroDelete(ui::Notify& msg, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CMacroControlUI* editor = MacroEditor(d);
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  if (!Confirm("message_text_4")) return;
  // What the page holds is in the active profile's file before the files are changed.
  d->SaveProfile();
  const std::vector<std::string> paths = ProfilePaths(d);
  // A macro bound to keys in any profile needs a second confirmation.
  if (editors::MacroStore::IsBound(editor->GetSelectedMacro(), paths) && !Confirm("message_text_2")) return;
  std::vector<std::string> changed;
  // The paths of the profile files DeleteMacro changes are collected in changed.
  const Result r = editor->DeleteMacro(paths, &changed);
  if (r != Result::Done) return Tell(MacroResultText(r));
  const std::string active = d->GetProfileName().toStdString();
  const bool activeChanged = std::find(changed.begin(), changed.end(), active) != changed.end();
  // When the active profile was among the changed files, page 1 is reloaded before the lists. It
  // is then refreshed, and the key set is written to the device.
  if (activeChanged) d->LoadProfileIntoPage(1);
  MacroListChanged(d);
  if (activeChanged) {
    d->RefreshPage(1);
    OnKeySetWriteToDevice(msg, 0);
  }
}

void CMainWnd::OnMacroRename(ui::Notify&, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CMacroControlUI* editor = MacroEditor(d);
  if (!editor || editor->IsRecording()) return;
  // The index is taken before the rename, so the key editor renames the same entry.
  const int k = editor->GetSelectedMacro();
  const Result r = editor->RenameMacro(editor->NameEditText());
  if (r != Result::Done) return Tell(MacroResultText(r));
  if (editors::CKeySetControlUI* keys = KeyEditorOf(d)) keys->RenameMacroName(k, editor->SelectedName());
  MacroListChanged(d);
}

void CMainWnd::OnMacroSave(ui::Notify&, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording()) return;
  bool trimmed = false;
  const Result r = editor->SaveMacro(&trimmed);
  // The trimmed notice is shown before the save result.
  if (trimmed) Tell("message_text_17");
  Tell(MacroResultText(r));
}

void CMainWnd::OnMacroCancel(ui::Notify&, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (editor && !editor->IsRecording()) editor->CancelEdit();
}

void CMainWnd::OnMacroExport(ui::Notify&, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  // The file holds what the rows show.
  editor->SaveMacro();
  const QString path = ui::FileDialog::GetSaveFileName(this, QString(), QString::fromLatin1(kMacroFilter),
                                                       QStringLiteral("mac"), editor->SelectedName() + ".mac");
  if (!path.isEmpty()) Tell(MacroResultText(editor->ExportMacro(path)));
}

void CMainWnd::OnMacroImport(ui::Notify&, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  editors::CMacroControlUI* editor = MacroEditor(d);
  if (!editor || editor->IsRecording()) return;
  if (editor->MacroCount() >= editors::MacroStore::kMaxMacros) return Tell("message_text_32");
  const QString path = ui::FileDialog::GetOpenFileName(this, QString(), QString::fromLatin1(kMacroFilter));
  if (path.isEmpty()) return;
  Tell(MacroResultText(editor->ImportMacro(path)));
  MacroListChanged(d);
}

void CMainWnd::OnMacroRowButton(ui::Notify& msg, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording()) return;
  const QString& n = msg.senderName;
  auto is = [&n](const char* name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("macro_btn_up")) editor->MoveUp();
  else if (is("macro_btn_down")) editor->MoveDown();
  else if (is("macro_btn_uptop")) editor->MoveTop();
  else if (is("macro_btn_downbottom")) editor->MoveBottom();
  else if (is("macro_btn_delete")) editor->DeleteRow();
  else if (is("macro_btn_deleteall")) editor->DeleteAllRows();
}

void CMainWnd::OnMacroMove(ui::Notify& msg, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  // When the move does not fit, only the message is shown and nothing is saved.
  if (!editor->InsertMove(msg.senderName)) return Tell("message_text_17");
  OnMacroSave(msg, 0);
}

void CMainWnd::OnMacroDelayEdit(ui::Notify&, int) {
  if (editors::CMacroControlUI* editor = MacroEditor(SelectedDevice())) editor->ApplyDelayEdit();
}

void CMainWnd::OnMacroRecordStart(ui::Notify&, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor) return;
  using DelayMode = editors::MacroRecorder::DelayMode;
  StartMacroRecording(editors::MacroRecorder::Mode::Append,
                      editor->IsConstantDelayChecked() ? DelayMode::Constant : DelayMode::Recorded);
}

// Shared by every record entry point. It runs only when a macro is selected and no recording is
// running.
void CMainWnd::StartMacroRecording(editors::MacroRecorder::Mode mode, editors::MacroRecorder::DelayMode delayMode) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  // Stops any capture already running, such as key-editor capture, before recording takes the
  // input.
  StopInputCapture();
  bool clamped = false;
  editor->StartRecording(mode, delayMode, &clamped);
  // StartRecording can refuse, and then no capture starts.
  if (!editor->IsRecording()) return;
  // The capture object and its connections are made once. Losing application focus stops the
  // capture, which also ends the recording.
  if (!m_inputCapture) {
    m_inputCapture = new platform::InputCapture(this);
    connect(m_inputCapture, &platform::InputCapture::Key, this, &CMainWnd::OnCapturedKey);
    connect(m_inputCapture, &platform::InputCapture::Button, this, &CMainWnd::OnCapturedButton);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) StopInputCapture();
    });
  }
  m_captureTarget = CaptureTarget::Recording;
  m_inputCapture->Start(windowHandle());
  // Device selection and profile lists stay disabled until StopInputCapture enables them again.
  if (m_deviceSelectLayout) m_deviceSelectLayout->setEnabled(false);
  if (profiles::CDeviceProfileUI* list = ProfilesOf(SelectedDevice())) list->setEnabled(false);
  qCDebug(lcMacroRoutes) << "recording";
  // Shown only after the recording has started.
  if (clamped) Tell("message_text_31");
}

void CMainWnd::OnMacroActionMenu(ui::Notify& msg, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  // At most one menu is open; an earlier one is closed as cancelled.
  if (m_menu) m_menu->Close(ui::IDCANCEL);
  auto* menu = new ui::MenuWnd(GetHWND(), QString::fromLatin1(kActionMenu));
  QString error;
  // The notification carries the menu position in wParam and lParam.
  const QPoint at(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
  if (!menu->Init(at, ui::MenuWnd::kAlignLeft | ui::MenuWnd::kAlignTop, &error)) {
    qCWarning(lcMacroRoutes) << "macro menu:" << error;
    delete menu;
    return;
  }
  // Recording before, after or over a row needs that row.
  if (editor->SelectedRow() < 0)
    for (const char* name : kRowRecordings)
      if (QWidget* item = ui::PaintManager::FindSubControlByName(menu, QString::fromLatin1(name)))
        item->setEnabled(false);
  m_menu = menu;
}

void CMainWnd::OnMacroInsertMouse(ui::Notify& msg, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->IsRecording() || editor->GetSelectedMacro() < 0) return;
  // Names have the form "<button>_<action>". An action of "down" inserts only a press, "up" only a
  // release, and any other action inserts both. "right_down" inserts {0, 0x81, 2}.
  const QString name = msg.senderName.toLower();
  const int cut = name.indexOf(QLatin1Char('_'));
  const QString button = name.left(cut), action = name.mid(cut + 1);
  const auto* row = std::find_if(std::begin(kMouseEvents), std::end(kMouseEvents),
                                 [&](const MouseEvent& m) { return button == QLatin1String(m.name); });
  if (row == std::end(kMouseEvents)) return;
  bool fitted = true;
  if (action != QLatin1String("up")) fitted = editor->InsertEvent({0, kMouseDown, row->bit});
  // The release is not tried once the press did not fit.
  if (fitted && action != QLatin1String("down")) fitted = editor->InsertEvent({0, kMouseUp, row->bit});
  if (!fitted) Tell("message_text_17");
  // Saves even when an event did not fit.
  OnMacroSave(msg, 0);
}

void CMainWnd::OnMacroRecordMenu(ui::Notify& msg, int) {
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor || editor->SelectedRow() < 0) return;
  using Mode = editors::MacroRecorder::Mode;
  using DelayMode = editors::MacroRecorder::DelayMode;
  const QString name = msg.senderName.toLower();
  // The edit item replaces the row and records no delays.
  if (name == QLatin1String("macro_action_edit")) return StartMacroRecording(Mode::Replace, DelayMode::None);
  const Mode mode = name.startsWith(QLatin1String("redio_previous")) ? Mode::Before : Mode::After;
  DelayMode delay = DelayMode::Recorded;
  if (name.endsWith(QLatin1String("_constant_time"))) delay = DelayMode::Constant;
  else if (name.endsWith(QLatin1String("_ignore_time"))) delay = DelayMode::None;
  else if (editor->IsConstantDelayChecked()) delay = DelayMode::Constant;
  StartMacroRecording(mode, delay);
}

void CMainWnd::StopInputCapture() {
  // The old target is kept because only the end of a recording has editor and control state to
  // undo.
  const CaptureTarget was = m_captureTarget;
  m_captureTarget = CaptureTarget::None;
  if (m_inputCapture) m_inputCapture->Stop();
  if (was != CaptureTarget::Recording) return;
  if (m_deviceSelectLayout) m_deviceSelectLayout->setEnabled(true);
  // Every device is visited, not only the selected one. Each profile list is enabled, and any
  // editor still recording is stopped and saved.
  ForEachDevice([this](device::CQuorantUSBDevice* d) {
    if (profiles::CDeviceProfileUI* list = ProfilesOf(d)) list->setEnabled(true);
    editors::CMacroControlUI* editor = MacroEditor(d);
    if (!editor || !editor->IsRecording()) return;
    editor->StopRecording();
    bool trimmed = false;
    editor->SaveMacro(&trimmed);
  });
  qCDebug(lcMacroRoutes) << "recording stopped";
}

void CMainWnd::OnMacroRecordStop(ui::Notify&, int) { StopInputCapture(); }

void CMainWnd::OnKeyCaptureFocus(ui::Notify&, int) {
  // Key capture is refused while a recording runs, so it cannot take over the input.
  if (m_captureTarget == CaptureTarget::Recording || !KeyEditorOf(SelectedDevice())) return;
  if (!m_inputCapture) {
    m_inputCapture = new platform::InputCapture(this);
    connect(m_inputCapture, &platform::InputCapture::Key, this, &CMainWnd::OnCapturedKey);
    connect(m_inputCapture, &platform::InputCapture::Button, this, &CMainWnd::OnCapturedButton);
  }
  m_captureTarget = CaptureTarget::KeyEditor;
  // Key-editor capture passes no window, while recording passes this window's handle.
  m_inputCapture->Start(nullptr);
}

void CMainWnd::OnKeyCaptureEnd(ui::Notify&, int) {
  if (m_captureTarget == CaptureTarget::KeyEditor) StopInputCapture();
}

void CMainWnd::OnCapturedKey(platform::Set1Code code, bool down) {
  // Keys not in the key table are ignored.
  const int row = editors::KeyTables::RowOfScanCode(code.scanCode, code.extended);
  if (row < 0) return;
  device::CQuorantUSBDevice* d = SelectedDevice();
  const editors::KeyNameRow& named = editors::KeyTables::Names()[static_cast<size_t>(row)];
  if (m_captureTarget == CaptureTarget::Recording) {
    editors::CMacroControlUI* editor = MacroEditor(d);
    if (!editor) return;
    // Modifier rows record param1 and the other rows record param2.
    const uint8_t button = row < editors::KeyTables::kModifierRows ? named.code.param1 : named.code.param2;
    // Reaching the recorder's limit ends the recording, which also saves it.
    if (editor->RecordKey(row, button, down) == editors::MacroRecorder::Outcome::Limit) {
      StopInputCapture();
      Tell("message_text_17");
    }
    return;
  }
  // The key editor takes only presses, and only rows whose code type is 0x20.
  if (m_captureTarget != CaptureTarget::KeyEditor || !down || named.code.type != 0x20) return;
  editors::CKeySetControlUI* keys = KeyEditorOf(d);
  if (!keys) return;
  keys->CaptureRow(row);
  ui::Notify none;
  // Each captured key is saved at once, through the same handler as the save button.
  OnKeySetSave(none, 0);
}

void CMainWnd::OnCapturedButton(int bit, bool down, QPoint global) {
  if (m_captureTarget != CaptureTarget::Recording) return;
  editors::CMacroControlUI* editor = MacroEditor(SelectedDevice());
  if (!editor) return;
  // The click that stops the recording is not part of the macro.
  if (QWidget* stop = editor->Find(QStringLiteral("macro_btn_stopredio")); stop && bit == 1)
    if (stop->rect().contains(stop->mapFromGlobal(global))) return;
  if (editor->RecordButton(static_cast<uint8_t>(bit), down) == editors::MacroRecorder::Outcome::Limit) {
    StopInputCapture();
    Tell("message_text_17");
  }
}

}  // namespace app

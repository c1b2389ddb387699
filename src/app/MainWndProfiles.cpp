// The profile list of the selected device: the main window asks and tells,
// the list control keeps the files, the device loads and uploads.
#include <QComboBox>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalBlocker>

#include "app/CMainWnd.h"
#include "app/CliCommand.h"
#include "device/CQuorantUSBDevice.h"
#include "editors/CKeySetControlUI.h"
#include "profiles/CDeviceProfileUI.h"
#include "ui/FileDialog.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

// Profile routing messages are logged under this category. Only warnings and above are shown
// unless the category is enabled.
Q_LOGGING_CATEGORY(lcProfileRoutes, "corvane.app.profiles", QtWarningMsg)

namespace app {

namespace {
using Result = profiles::ProfileBook::Result;
// The import and export dialogs share this filter.
constexpr const char* kProfileFilter = "Profile Files (*.json)";

// The list is found by its item name among the device's child objects. A null device, or a device
// without a profile list, gives nullptr, and every caller takes that as nothing to do.
profiles::CDeviceProfileUI* ProfileList(device::CQuorantUSBDevice* d) {
  if (!d) return nullptr;
  return d->findChild<profiles::CDeviceProfileUI*>(QString::fromLatin1(profiles::CDeviceProfileUI::kItemName));
}

// The text that tells a failed profile command; nullptr when nothing needs saying.
const char* ResultText(Result r) {
  // The returned ids are text keys. ProfileCommand resolves them through ResourceManager, and Tell
  // passes them to the message window.
  switch (r) {
    case Result::Limit: return "message_text_32";
    case Result::NameInUse: return "message_text_5";
    case Result::Blank: return "message_text_25";
    case Result::HasAmpersand: return "message_text_5_3";
    case Result::NotAProfile: return "message_text_profile_not_parsed";
    case Result::WrongDevice: return "message_text_profile_wrong_device";
    case Result::WriteFailed: return "message_text_profile_write_failed";
    // Done and Refused both map to nullptr, so Tell shows nothing for them.
    case Result::Done:
    case Result::Refused: return nullptr;
  }
  // Reached only for a value outside the listed enumerators.
  return nullptr;
}
}  // namespace

// Only a dialog result of exactly 1 counts as a yes. Closing or any other answer means no.
bool CMainWnd::Confirm(const char* textId) {
  return CMsgWnd::Ask(this, QString(), QString::fromLatin1(textId), m_pm.GetDPI()) == 1;
}

// A null id shows nothing. This lets callers write Tell(ResultText(r)) without first checking for
// success.
void CMainWnd::Tell(const char* textId) {
  if (textId) CMsgWnd::Ask(this, QString(), QString::fromLatin1(textId), m_pm.GetDPI(), true, CMsgWnd::kButtonConfirm);
}

// The order matters: the list is built, then given its kind, page and folders, then loads its
// profiles and selects page 1. Only after that is the device told which profile is active. If the
// build fails, this is logged and the device's active id is left untouched.
void CMainWnd::SetUpProfileList(device::CQuorantUSBDevice* d, int type) {
  profiles::CDeviceProfileUI* list = ProfileList(d);
  if (!list) return;
  QString why;
  if (!list->Build(&why)) {
    qCWarning(lcProfileRoutes) << "profile list not built:" << why;
    return;
  }
  list->SetDeviceKind(type);
  list->SetPage(d);
  list->SetPaths(d->GetProfileFolder(), d->GetDefaultProfilePath());
  // A non-null return is a text id. It is logged, not shown to the user.
  if (const char* notice = list->InitProfiles())
    qCWarning(lcProfileRoutes).noquote() << ui::ResourceManager::Instance().GetText(QString::fromLatin1(notice));
  list->SelectPage(1);
  d->SetActiveProfileId(list->GetActiveId());
}

// Each selection remembers the device and restarts the timer. Quick changes in the drop-down
// therefore collapse into one pending switch, which is applied by CompletePendingSwitch.
void CMainWnd::OnProfileCombo(ui::Notify&, int) {
  device::CQuorantUSBDevice* d = SelectedDevice();
  if (!ProfileList(d)) return;
  m_pendingProfileSwitch = d;
  KillTimer(kTimerProfile);
  SetTimer(kTimerProfile, kProfileSwitchDelayMs);
}

// Killing the timer and clearing the member before switching means the same pending switch cannot
// run a second time. Each profile command calls this first, so a waiting drop-down change is
// applied before the list is changed.
void CMainWnd::CompletePendingSwitch() {
  KillTimer(kTimerProfile);
  QPointer<device::CQuorantUSBDevice> d = m_pendingProfileSwitch;
  m_pendingProfileSwitch = nullptr;
  if (d) SwitchProfile(d);
}

// The list first takes the index the drop-down shows, and the device gets the resulting id. Page 1
// is then loaded and refreshed, and settings, macros and keys are uploaded in turn. Finally the
// key editor gets the new profile's macro names and is hidden.
void CMainWnd::SwitchProfile(device::CQuorantUSBDevice* d) {
  profiles::CDeviceProfileUI* list = ProfileList(d);
  if (!list) return;
  list->SelectProfile(list->GetSelectedIndex());
  d->SetActiveProfileId(list->GetActiveId());
  d->LoadProfileIntoPage(1);
  d->RefreshKeyList();
  d->RefreshPage(1);
  d->UploadSettings(0, 0);
  // The macro upload result is passed on for reporting. The switch continues whatever it is.
  ReportMacroUpload(d->UploadMacros(d->ListMacros()));
  OnProfileSwitched(d);
  d->UploadCurrentKeys(0);
  if (auto* editor = d->findChild<editors::CKeySetControlUI*>(editors::CKeySetControlUI::kItemName)) {
    editor->FillMacroNames(d->GetMacroNames());
    editor->hide();
  }
  qCDebug(lcProfileRoutes) << "profile switched";
}

// The body is empty, so calls from SwitchProfile and ReloadAfterReset do nothing here.
void CMainWnd::OnProfileSwitched(device::CQuorantUSBDevice*) {
  // The custom colours of the current group, the screen frames and the music
  // styles of the new profile are reloaded here by their features.
}

void CMainWnd::OnProfileAdd(ui::Notify&, int) {
  CompletePendingSwitch();
  profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice());
  if (!list) return;
  // The limit is checked before asking the user, so no one confirms something that cannot happen.
  // The message is the same text id that Result::Limit maps to.
  if (list->Count() >= static_cast<int>(profiles::ProfileList::kMaxProfiles)) return Tell("message_text_32");
  if (!Confirm("message_text_27")) return;
  Tell(ResultText(list->AddProfile()));
}

void CMainWnd::OnProfileCopy(ui::Notify&, int) {
  CompletePendingSwitch();
  profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice());
  if (!list) return;
  if (list->Count() >= static_cast<int>(profiles::ProfileList::kMaxProfiles)) return Tell("message_text_32");
  if (!Confirm("message_text_28")) return;
  Tell(ResultText(list->CopyProfile()));
}

void CMainWnd::OnProfileDelete(ui::Notify&, int) {
  CompletePendingSwitch();
  device::CQuorantUSBDevice* d = SelectedDevice();
  profiles::CDeviceProfileUI* list = ProfileList(d);
  // With one profile left, the button does nothing: no dialog and no message.
  if (!list || list->Count() <= 1) return;
  if (!Confirm("message_text_30")) return;
  const Result r = list->DeleteProfile();
  if (r != Result::Done) return Tell(ResultText(r));
  // The drop-down already shows the next profile; its selection must not start a second switch.
  const QSignalBlocker quiet(list->Combo());
  // SwitchProfile reads the list's selected index, which is now the profile after the deleted one.
  SwitchProfile(d);
}

void CMainWnd::OnProfileImport(ui::Notify&, int) {
  CompletePendingSwitch();
  profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice());
  if (!list) return;
  if (list->Count() >= static_cast<int>(profiles::ProfileList::kMaxProfiles)) return Tell("message_text_32");
  const QString path = ui::FileDialog::GetOpenFileName(this, QString(), QString::fromLatin1(kProfileFilter));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // The path is canonicalised before import. For a file that no longer exists, Qt's
  // canonicalFilePath gives an empty string.
  Tell(ResultText(list->ImportProfile(QFileInfo(path).canonicalFilePath())));
}

void CMainWnd::OnProfileExport(ui::Notify&, int) {
  CompletePendingSwitch();
  device::CQuorantUSBDevice* d = SelectedDevice();
  profiles::CDeviceProfileUI* list = ProfileList(d);
  if (!list) return;
  // What the page shows is in the file before it is copied.
  d->SaveProfile();
  // The suggested file name is the profile name plus .json, and json is the default suffix.
  const QString path = ui::FileDialog::GetSaveFileName(this, QString(), QString::fromLatin1(kProfileFilter),
                                                       QStringLiteral("json"), list->GetNameText() + ".json");
  if (path.isEmpty()) return;
  Tell(ResultText(list->ExportProfile(path)));
}

void CMainWnd::OnProfileRename(ui::Notify&, int) {
  CompletePendingSwitch();
  profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice());
  if (!list) return;
  // An empty name is refused with a message, and the edit gets the previous name back.
  if (list->GetNameText().isEmpty()) {
    Tell("message_text_5_1");
    return list->RestoreNameText();
  }
  // Any failed rename, such as a name in use or one containing an ampersand, also restores the
  // previous name.
  const Result r = list->RenameProfile(list->GetNameText());
  if (r != Result::Done) {
    Tell(ResultText(r));
    list->RestoreNameText();
  }
}

// Unlike SwitchProfile, this loads and refreshes page 0 and does not refresh the key list. It also
// hides the key editor before the macros are uploaded.
void CMainWnd::ReloadAfterReset(device::CQuorantUSBDevice* d) {
  d->LoadProfileIntoPage(0);
  d->RefreshPage(0);
  d->UploadSettings(0, 0);
  // The music-rhythm styles go back to their shipped copy with the profile.
  ResetAudioStyles();
  OnProfileSwitched(d);
  if (auto* editor = d->findChild<editors::CKeySetControlUI*>(editors::CKeySetControlUI::kItemName)) editor->hide();
  ReportMacroUpload(d->UploadMacros(d->ListMacros()));
  d->UploadCurrentKeys(0);
}

void CMainWnd::OnProfileReset(ui::Notify&, int) {
  CompletePendingSwitch();
  device::CQuorantUSBDevice* d = SelectedDevice();
  profiles::CDeviceProfileUI* list = ProfileList(d);
  // The confirmation is only asked for when the device has a profile list.
  if (!list || !Confirm("message_text_22")) return;
  const Result r = list->ResetProfile();
  if (r != Result::Done) return Tell(ResultText(r));
  ReloadAfterReset(d);
}

// This needs no profile list. It uploads keys and then settings, with no page reload and no macro
// upload.
void CMainWnd::OnProfileDefault(ui::Notify&, int) {
  CompletePendingSwitch();
  device::CQuorantUSBDevice* d = SelectedDevice();
  if (!d || !Confirm("message_text_22")) return;
  d->ResetToDefaultProfile();
  d->UploadCurrentKeys(0);
  d->UploadSettings(0, 0);
}

void CMainWnd::OnProfileMenu(ui::Notify&, int) {
  if (profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice())) list->ToggleMenu();
}

// The edit is found among the list's children by the sender's name. Its tooltip then shows the
// whole name text.
void CMainWnd::OnProfileNameEdit(ui::Notify& msg, int) {
  if (profiles::CDeviceProfileUI* list = ProfileList(SelectedDevice()))
    if (QWidget* edit = list->findChild<QWidget*>(msg.senderName)) edit->setToolTip(list->GetNameText());
}

}  // namespace app

namespace app {

// Actions other than list, switch and export are all handled as import. Any pending drop-down
// switch is applied first, so the names and active index below reflect it.
CMainWnd::CommandOutcome CMainWnd::ProfileCommand(device::CQuorantUSBDevice* d, const CliCommand& c) {
  profiles::CDeviceProfileUI* list = ProfileList(d);
  if (!list) return {CliCommand::kNoDevice, QStringLiteral("this device has no profiles")};
  CompletePendingSwitch();
  QStringList names;
  // The names are the drop-down item texts, in list order.
  for (int i = 0; i < list->Count(); ++i) names << list->Combo()->itemText(i);
  const int active = list->GetSelectedIndex();
  // This turns a result into user-facing text through ResourceManager. Done and Refused have no
  // text id and come out as "refused".
  auto told = [](Result r) {
    const char* id = ResultText(r);
    return id ? ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)) : QStringLiteral("refused");
  };
  // This finds the first profile with exactly that name, or -1.
  auto indexOf = [&names](const std::string& name) { return static_cast<int>(names.indexOf(QString::fromStdString(name))); };
  const QString known = QStringLiteral("profiles: ") + names.join(QStringLiteral(", "));

  if (c.action == "list") {
    QStringList lines;
    // For example, with profiles A and B and B active, the output is "  A" and "* B" on two lines.
    for (int i = 0; i < names.size(); ++i) lines << (i == active ? "* " : "  ") + names[i];
    return {CliCommand::kDone, lines.join('\n')};
  }
  if (c.action == "switch") {
    const int i = indexOf(c.operands[0]);
    if (i < 0) return {CliCommand::kUsage, QStringLiteral("no profile named \"%1\" (%2)").arg(QString::fromStdString(c.operands[0]), known)};
    {
      // The drop-down's own event would start the timed switch; this is the switch itself.
      const QSignalBlocker quiet(list->Combo());
      // The drop-down shows the new index before SwitchProfile reads it as the selected one.
      list->Combo()->setCurrentIndex(i);
    }
    SwitchProfile(d);
    return {CliCommand::kDone, QStringLiteral("switched to %1").arg(names[i])};
  }
  if (c.action == "export") {
    const int i = indexOf(c.operands[0]);
    if (i < 0) return {CliCommand::kUsage, QStringLiteral("no profile named \"%1\" (%2)").arg(QString::fromStdString(c.operands[0]), known)};
    // What the page shows is in the file before it is copied.
    if (i == active) d->SaveProfile();
    const Result r = list->ExportProfile(QString::fromStdString(c.operands[1]), i);
    if (r != Result::Done) return {CliCommand::kDeviceError, told(r)};
    return {CliCommand::kDone, QStringLiteral("exported %1").arg(names[i])};
  }
  // import
  if (list->Count() >= static_cast<int>(profiles::ProfileList::kMaxProfiles))
    return {CliCommand::kDeviceError, told(Result::Limit)};
  const QFileInfo file(QString::fromStdString(c.operands[0]));
  // isFile is false for directories as well as for missing paths.
  if (!file.isFile()) return {CliCommand::kUsage, QStringLiteral("no such file: %1").arg(file.filePath())};
  const Result r = list->ImportProfile(file.canonicalFilePath());
  if (r != Result::Done) return {CliCommand::kDeviceError, told(r)};
  // The name reported is the last item in the drop-down, which is where the imported profile is
  // expected to be added.
  return {CliCommand::kDone, QStringLiteral("imported as %1").arg(list->Combo()->itemText(list->Count() - 1))};
}

}  // namespace app

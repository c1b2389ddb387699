#include "keyboard/CQuorantKeyboardDevice.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>

#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "editors/KeyNaming.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/KeyMapView.h"
#include "keyboard/KeyTableUpload.h"
#include "keyboard/MacroBlob.h"
#include "keyboard/MacroFiles.h"
#include "keyboard/SystemSettingsPanel.h"
#include "profiles/CJsonFile.h"
#include "profiles/LightNameTable.h"
#include "profiles/ProfileFolders.h"
#include "ui/ControlName.h"
#include "ui/Messenger.h"
#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcKeyboard, "corvane.keyboard", QtWarningMsg)

namespace keyboard {

namespace {
constexpr char kProfileListFile[] = "ProfileList.ini";
constexpr char kProfileExtension[] = ".Json";
constexpr uint8_t kMacroTypeA = profiles::KeyCode::kMacroInMode;
constexpr uint8_t kMacroTypeB = profiles::KeyCode::kMacroRepeated;
bool IsMacroType(uint8_t type) { return type == kMacroTypeA || type == kMacroTypeB; }

std::vector<KeyBinding> Bindings(const std::vector<profiles::KeyAssignment>& list) {
  std::vector<KeyBinding> out;
  out.reserve(list.size());
  for (const auto& a : list) out.push_back({a.Current(), a.Default()});
  return out;
}

QString Text(const char* id) { return ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)); }
}  // namespace

CQuorantKeyboardDevice::CQuorantKeyboardDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
}

CQuorantKeyboardDevice::~CQuorantKeyboardDevice() {
  // The readers call back into this object: stop them before its members go.
  // (The lighting threads join them here when they arrive.)
  CloseConsumerReader(false);
  CloseConsumerReader(true);
}

// ---- page ------------------------------------------------------------------

void CQuorantKeyboardDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

QString CQuorantKeyboardDevice::ChooseProfileWithoutList() {
  // Until the page carries its profile list control, the list file is read
  // here: the active entry's identifier, and a first profile made from the
  // defaults when there is none yet.
  const std::string folder = GetProfileFolder().toStdString();
  const std::string listPath = folder + kProfileListFile;
  profiles::CJsonFile json;
  Json::Value list = json.ReadJsonKeepingBad(listPath);
  if (!list.isObject() || !list["profilelist"].isArray() || list["profilelist"].empty()) {
    const std::string id = profiles::CJsonFile::MakeTimeStamp();
    list = Json::Value(Json::objectValue);
    Json::Value entry(Json::objectValue);
    entry["profilename"] = "profile1";
    entry["profileUUID"] = id;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    list["profilelist"].append(entry);
    list["profileselect"] = 0;
    if (json.WriteJson(listPath, list) != 0) qCWarning(lcKeyboard) << "cannot write the profile list";
    const std::string profilePath = profiles::ProfileFolders::FileInFolder(folder, id, kProfileExtension);
    Json::Value defaults = json.ReadJson(GetDefaultProfilePath().toStdString());
    if (defaults.isObject() && !profilePath.empty() && !QFileInfo::exists(QString::fromStdString(profilePath))) {
      defaults["profilename"] = "profile1";
      defaults["profileUUID"] = id;
      json.WriteJson(profilePath, defaults);
    }
  }
  const Json::Value& entries = list["profilelist"];
  const int count = static_cast<int>(entries.size());
  int select = list["profileselect"].isInt() ? list["profileselect"].asInt() : 0;
  if (select < 0 || select >= count) select = 0;
  // An identifier that could name a file outside the folder is never used.
  for (int i : {select, 0}) {
    const Json::Value& id = entries[i]["profileUUID"];
    if (id.isString() && profiles::ProfileFolders::IsSafeFileStem(id.asString()))
      return QString::fromStdString(id.asString());
  }
  return {};
}

void CQuorantKeyboardDevice::BuildPageContent() {
  if (GetActiveProfileId().isEmpty() && !FindChildControl("DeviceProfileItem"))
    SetActiveProfileId(ChooseProfileWithoutList());
  if (GetActiveProfileId().isEmpty()) {
    SetKeyCount(0);
    SetLedCount(0);
    return;
  }
  // The default picture is bound first, so keys a variant lacks still have a button.
  KeyMapView::BindButtons(FindChildControl(KeyMapView::ContainerName(0)), KeyButtonSlots(), LedViewSlots());
  KeyMapView::ShowLayout(this, m_layoutIndex, GetFunctionTab(), KeyButtonSlots(), LedViewSlots());
  LoadLists();
  m_macroEditor = FindChildControl("MacroControlItem");
  m_keySetEditor = FindChildControl("KeySetControlItem");
  if (m_keySetEditor) m_keySetEditor->hide();
  if (auto* interval = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit")))
    interval->setMaxLength(QString::number(kFrameIntervalMaximum).size());
  SystemSettingsPanel(this).SetKeyShakeLimits(m_keyShakeMaximum);
}

// ---- connection --------------------------------------------------------------

void CQuorantKeyboardDevice::Connect() {
  CommandLink& link = GetCommandLink();
  const int setup = m_setup.Read(link);
  if (setup == CommandLink::kSuccess) m_capacityFigure += m_setup.Info().CapacityAddend();
  qCDebug(lcKeyboard) << "device setup" << setup;
  LoadProfileIntoPage(1);
  ReadConfigRecord(false);
  RefreshPage(1);
  // Lighting threads start here when the lighting engine arrives.
  // The screen editor window is shown again here when it exists.
  UploadSettings(0, 0);
  if (const ui::HWND main = GetMainWindow()) ui::Messenger::Post(main, kConnectedMessage, 0);
  WriteClock(0);
}

void CQuorantKeyboardDevice::Reload() {
  ++m_reloadCount;
  if (m_profileChanged) {
    if (!FindChildControl("DeviceProfileItem")) {
      const QString id = ChooseProfileWithoutList();
      if (!id.isEmpty()) SetActiveProfileId(id);
    }
    LoadProfileIntoPage(1);
    m_profileChanged = false;
  }
  ReadConfigRecord(true);
  RefreshPage(1);
  qCDebug(lcKeyboard) << "reloaded" << m_reloadCount << "profile loads" << m_profileLoadCount;
}

ConfigRecord::Settings CQuorantKeyboardDevice::CurrentSettings() const {
  ConfigRecord::Settings s;
  s.light = GetLightInfo();
  s.system = m_system;
  s.frameInterval = m_frameInterval;
  s.layoutIndex = m_layoutIndex;
  return s;
}

int CQuorantKeyboardDevice::ReadConfigRecord(bool languageFlag) {
  ConfigRecord::ReadOutcome out;
  const int result = m_config.Read(GetCommandLink(), m_effectCodes, CurrentSettings(), &out);
  if (result != CommandLink::kSuccess) return result;
  m_activeDeviceProfile = out.profile;
  CQuorantUSBDevice::SetLightEffect(out.settings.light);
  m_system = out.settings.system;
  m_frameInterval = out.settings.frameInterval;
  m_capacityFigure = out.capacityAddend;
  // The mode start with the keyboard's custom colours belongs to the lighting engine.
  if (languageFlag && out.languageParam >= 0) {
    if (const ui::HWND main = GetMainWindow()) ui::Messenger::Post(main, kLanguageMessage, out.languageParam);
  }
  // The profile keeps its own spare value; the keyboard's record does not carry it.
  m_system.unused = m_profile.GetSystemStages().unused;
  m_profile.SetSystemStages(m_system);
  m_profile.SetFrameIntervalTime(m_frameInterval);
  m_profile.SetLightInfo(out.settings.light);
  SaveProfile();
  return result;
}

int CQuorantKeyboardDevice::UploadSettings(int profile, int byte0) {
  ConfigRecord::Settings s;
  s.light = m_profile.GetLightInfo();
  s.system = m_profile.GetSystemStages();
  s.frameInterval = m_frameInterval;
  s.layoutIndex = m_layoutIndex;
  return m_config.Upload(GetCommandLink(), profile, static_cast<uint8_t>(byte0), s, m_effectCodes,
                         ClockRecord::Now());
}

int CQuorantKeyboardDevice::WriteClock(int profile) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  return ClockRecord::Write(GetCommandLink(), profile, ClockRecord::Now());
}

void CQuorantKeyboardDevice::ReadStatus() {
  CommandLink& link = GetCommandLink();
  if (!link.IsOpened() || IsWindowHidden()) return;
  // On the cable the check passes without a command.
  if (link.CheckLink() != CommandLink::kSuccess) return;
  uint8_t status[kStatusLength] = {};
  if (link.ReadStatusBytes(0, status, kStatusLength) != CommandLink::kSuccess) return;
  status[3] = link.IsReceiverMode() ? 1 : 0;
  if (device::CMpDevicePowerUI* power = GetPowerWidget()) power->ShowStatus(status, kStatusLength);
  if (const ui::HWND main = GetMainWindow()) ui::Messenger::Send(main, kPowerStatusMessage, status[4]);
}

// ---- profile ---------------------------------------------------------------

void CQuorantKeyboardDevice::LoadProfile() {
  const std::string folder = GetProfileFolder().toStdString();
  m_profilePath =
      profiles::ProfileFolders::FileInFolder(folder, GetActiveProfileId().toStdString(), kProfileExtension);
  m_lightConfigPath = folder + GetLightName().toStdString() + ".config";
  m_profile.SetProfilePath(m_profilePath);
  m_profile.SetDefaultPath(GetDefaultProfilePath().toStdString());
  m_profile.SetLightConfigPath(m_lightConfigPath);
}

QString CQuorantKeyboardDevice::GetProfileName() const { return QString::fromStdString(m_profilePath); }

void CQuorantKeyboardDevice::SaveProfile() {
  if (m_profilePath.empty()) return;
  if (!m_profile.Save()) qCWarning(lcKeyboard) << "profile not saved" << m_profilePath.c_str();
}

int CQuorantKeyboardDevice::LoadProfileIntoPage(int flag) {
  LoadProfile();
  // An identifier that names no file inside the folder loads nothing.
  if (!m_profilePath.empty()) m_profile.Load(m_profilePath);
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_system = m_profile.GetSystemStages();
  if (flag) m_frameInterval = static_cast<uint16_t>(std::clamp(m_profile.GetFrameIntervalTime(), 0, 0xFFFF));
  ++m_profileLoadCount;
  qCDebug(lcKeyboard) << "profile loaded" << m_profilePath.c_str();
  return 1;
}

void CQuorantKeyboardDevice::ResetToDefaultProfile() {
  m_profile.Load(GetDefaultProfilePath().toStdString());
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_system = m_profile.GetSystemStages();
  SaveProfile();
  RefreshPage(1);
}

void CQuorantKeyboardDevice::ApplyLightSettings() {
  const uint8_t oldMode = GetLightInfo().SelectItem;
  CQuorantUSBDevice::SetLightEffect(m_profile.GetLightInfo());
  const device::AudioLightInfo audio = m_profile.GetAudioLightInfo();
  CQuorantUSBDevice::SetAudioLightSettings(audio);
  m_audioLight = audio;
  const uint8_t mode = GetLightInfo().SelectItem;
  if (mode != oldMode || mode == ConfigRecord::kCustomColourMode) {
    // Mode start (with the profile's custom colours of mode 19) belongs to the lighting engine.
  }
  // The per-key effect list, the random hues of mode 24 and the effect step
  // counter are lighting-engine state; only the side file is read here.
  m_profile.LoadLightConfig(m_lightConfigPath);
  m_customSteps = m_profile.GetCustomEffect();
}

void CQuorantKeyboardDevice::SetKindNumber(int n) {
  CQuorantUSBDevice::SetKindNumber(n);
  m_profile.SetDeviceIndex(0);
}

void CQuorantKeyboardDevice::SetLightEffect(const device::LightInfo& info) {
  CQuorantUSBDevice::SetLightEffect(info);
  m_profile.SetLightInfo(info);
}

void CQuorantKeyboardDevice::SetAudioLightSettings(const device::AudioLightInfo& info) {
  CQuorantUSBDevice::SetAudioLightSettings(info);
  m_audioLight = info;
  m_profile.SetAudioLightInfo(info);
}

device::AudioLightInfo CQuorantKeyboardDevice::GetAudioLightSettings() { return m_audioLight; }

// ---- lists and page refresh -------------------------------------------------

void CQuorantKeyboardDevice::LoadLists() {
  const QString folder = GetProfileFolder();
  profiles::CJsonFile json;
  const Json::Value macros = json.ReadJson((folder + MacroFiles::kListFile).toStdString());
  if (macros.isObject() && macros["MacroInfo"].isArray()) {
    m_macroNames.clear();
    for (const Json::Value& m : macros["MacroInfo"])
      m_macroNames << (m.isObject() && m["MacroName"].isString() ? QString::fromStdString(m["MacroName"].asString())
                                                                 : QString());
  }
  const std::string lightPath = profiles::ProfileFolders::DefaultLightPath();
  const Json::Value lights = json.ReadJson(lightPath);
  if (lights.isObject()) {
    const profiles::LightNameTable table = profiles::LightNameTable::FromDocument(lights, GetKindNumber());
    m_effectNames.clear();
    m_effectVisible.clear();
    m_effectCodes.clear();
    for (const auto& name : table.names) m_effectNames << QString::fromStdString(name);
    m_effectVisible = table.visible;
    for (uint8_t code : table.codes) m_effectCodes.push_back(code);
    m_areaNames.clear();
    for (const auto& name : table.areaNames) m_areaNames << QString::fromStdString(name);
  }
  const Json::Value custom = json.ReadJson(m_lightConfigPath.empty() ? (folder + GetLightName() + ".config").toStdString()
                                                                      : m_lightConfigPath);
  if (custom.isObject()) {
    m_customLightNames.clear();
    for (const auto& name : profiles::LightNameTable::CustomLightNames(custom, GetKindNumber()))
      m_customLightNames << QString::fromStdString(name);
  }
}

void CQuorantKeyboardDevice::RefreshKeyButtons() {
  const auto& buttons = GetKeyButtons();
  const QString keySet = Text("Key_Set");
  const size_t n = std::min(buttons.size(), m_keyList.size());
  for (size_t i = 0; i < n; ++i) {
    if (!buttons[i]) continue;
    const QString title = editors::KeyNaming::Name(DefaultKeyTable::Code(static_cast<int>(i)));
    KeyMapView::SetKeyTip(buttons[i], title, keySet, editors::KeyNaming::Name(m_keyList[i].Current()));
  }
}

void CQuorantKeyboardDevice::DeselectKeyPicker() {
  for (int i = 0; i < kKeyPickerOptions; ++i)
    ui::OptionGroup::SetChecked(
        qobject_cast<QAbstractButton*>(FindChildControl(ui::ControlName::Make("keyboard_key_", i))), false);
}

void CQuorantKeyboardDevice::RefreshPage(int flag) {
  LoadLists();
  RefreshKeyButtons();
  // The lighting editor and the custom colour group take their records here when they arrive.
  SystemSettingsPanel(this).Show(m_system);
  if (auto* interval = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit"))) {
    if (flag) interval->setText(QString::number(m_frameInterval));
  }
  DeselectKeyPicker();
  qCDebug(lcKeyboard).nospace() << "page refreshed: profile " << m_activeDeviceProfile << " polling "
                                << m_system.PollingRate << " delay " << m_system.RepeatDelay << " shake "
                                << m_system.KeyShake << " repeat " << m_system.Repeat;
}

void CQuorantKeyboardDevice::RefreshKeyList() {
  LoadLists();
  const int macroCount = static_cast<int>(m_macroNames.size());
  bool replaced = false;
  for (auto& entry : m_keyList) {
    if (IsMacroType(entry.type) && entry.param1 >= macroCount) {
      entry.SetCurrent(entry.Default());
      replaced = true;
    }
  }
  if (replaced) {
    m_profile.SetKeyList(m_keyList);
    SaveProfile();
  }
  LoadLists();
  if (replaced) RefreshKeyButtons();
}

void CQuorantKeyboardDevice::SelectKey(int index) {
  CQuorantUSBDevice::SelectKey(index);
  if (m_keySetEditor) m_keySetEditor->show();
  // The key-set editor loads the key's assignment when it arrives.
  DeselectKeyPicker();
}

void CQuorantKeyboardDevice::SelectFunctionTab(int n) {
  CQuorantUSBDevice::SelectFunctionTab(n);
  KeyMapView::EnableFnKey(GetKeyButtons(), n);
}

// ---- uploads ---------------------------------------------------------------

std::vector<int> CQuorantKeyboardDevice::ListMacros() {
  const auto guids = MacroFiles::ReadGuids(GetProfileFolder());
  if (!guids) return {};
  return KeyTableUpload::ListMacros(m_setup.Maps(), Bindings(m_keyList), static_cast<int>(guids->size()));
}

int CQuorantKeyboardDevice::UploadKeyTable(int bank) {
  const auto guids = MacroFiles::ReadGuids(GetProfileFolder());
  const int macroCount = guids ? static_cast<int>(guids->size()) : 0;
  return KeyTableUpload::Upload(GetCommandLink(), bank, m_setup, Bindings(m_keyListCopy), macroCount);
}

int CQuorantKeyboardDevice::UploadCurrentKeys(int bank) {
  m_keyListCopy = m_keyList;
  return UploadKeyTable(bank);
}

int CQuorantKeyboardDevice::UploadMacros(const std::vector<int>& macros) {
  const QString folder = GetProfileFolder();
  const auto guids = MacroFiles::ReadGuids(folder);
  if (!guids) return 0;
  return MacroBlob::Upload(GetCommandLink(), m_setup, MacroFiles::ReadMacros(folder, *guids, macros));
}

// ---- system settings --------------------------------------------------------

void CQuorantKeyboardDevice::ChangeSystemSetting(SystemValue which, int value) {
  const uint16_t v = SystemSettingChange::Normalise(which, value);
  const SystemSettingsPanel panel(this);
  switch (which) {
    case SystemValue::Repeat: panel.ShowRepeatRate(v); break;
    case SystemValue::RepeatDelay: panel.ShowRepeatDelay(v); break;
    case SystemValue::Key6Flag: panel.ShowFlag(SystemSettingsPanel::k6Flag, v != 0); break;
    case SystemValue::PollingRate: panel.ShowPollingRate(v); break;
    case SystemValue::WFlag: panel.ShowFlag(SystemSettingsPanel::kWFlag, v != 0); break;
    case SystemValue::WinFlag: panel.ShowFlag(SystemSettingsPanel::kWinLock, v != 0); break;
    case SystemValue::KeyShake: panel.ShowKeyShake(v); break;
  }
  m_system = SystemSettingChange::Apply(m_profile.GetSystemStages(), which, v);
  m_profile.SetSystemStages(m_system);
  SaveProfile();
  qCDebug(lcKeyboard) << "system value" << static_cast<int>(which) << "=" << v;
  if (SystemSettingChange::IsSentToKeyboard(which)) UploadSettings(0, 0);
}

void CQuorantKeyboardDevice::OnSystemControl(const QString& name, int index) {
  const SystemSettingsPanel panel(this);
  auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
  const ui::ControlName split = ui::ControlName::Split(name);
  auto prefixIs = [&split](const char* p) { return split.prefix.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
  if (prefixIs(SystemSettingsPanel::kPollingRatePrefix)) {
    if (panel.IsSelected(name)) ChangeSystemSetting(SystemValue::PollingRate, index);
  } else if (prefixIs(SystemSettingsPanel::kRepeatDelayPrefix)) {
    if (panel.IsSelected(name)) ChangeSystemSetting(SystemValue::RepeatDelay, index);
  } else if (is(SystemSettingsPanel::kWinLock)) {
    ChangeSystemSetting(SystemValue::WinFlag, panel.IsSelected(name) ? 1 : 0);
  } else if (is(SystemSettingsPanel::kWFlag)) {
    ChangeSystemSetting(SystemValue::WFlag, panel.IsSelected(name) ? 1 : 0);
  } else if (is(SystemSettingsPanel::k6Flag)) {
    ChangeSystemSetting(SystemValue::Key6Flag, panel.IsSelected(name) ? 1 : 0);
  } else if (is(SystemSettingsPanel::kRepeatRate)) {
    ChangeSystemSetting(SystemValue::Repeat, panel.RepeatRate());
  } else if (is(SystemSettingsPanel::kKeyShakeSlider)) {
    ChangeSystemSetting(SystemValue::KeyShake, panel.KeyShakeSlider());
  } else if (is(SystemSettingsPanel::kKeyShakeEdit)) {
    ChangeSystemSetting(SystemValue::KeyShake, panel.KeyShakeEdit());
  }
}

void CQuorantKeyboardDevice::ResetRepeatTest() { SystemSettingsPanel(this).ClearRepeatTest(); }

// ---- notifications ------------------------------------------------------------

void CQuorantKeyboardDevice::OnDeviceNotification(uint16_t code) {
  const DeviceNotification n = DeviceNotification::Classify(code);
  using Action = DeviceNotification::Action;
  switch (n.action) {
    case Action::ProfileChanged:
      m_profileChanged = true;
      [[fallthrough]];
    case Action::Reload:
      if (device::CDeviceOptionUI* item = GetListItem()) item->StartReload(ReloadDelayMs());
      break;
    case Action::KeyPress:
    case Action::KeyRelease:
      OnKeyReaction(n.matrix, n.action == Action::KeyPress);
      break;
    case Action::ProfileSwitchSecond:
      if (!GetCommandLink().IsOpened()) break;
      m_config.SetSecondValue(static_cast<uint8_t>(n.second));
      [[fallthrough]];
    case Action::ProfileSwitch:
      if (!GetCommandLink().IsOpened()) break;
      m_activeDeviceProfile = n.profile;
      m_config.SetActiveProfile(static_cast<uint8_t>(n.profile));
      RefreshPage(1);
      break;
    case Action::Ignored:
      break;
  }
}

void CQuorantKeyboardDevice::OnKeyReaction(int, bool) {
  // Key reaction effects belong to the lighting engine.
}

}  // namespace keyboard

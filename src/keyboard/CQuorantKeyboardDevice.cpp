/*
 * Runs the keyboard's device page. It builds the page from the layout, loads the active profile
 * file into m_profile, and feeds the key list, system values and light settings from it to the
 * page controls and to a KeyboardLighting object that runs its own threads. Edits from the
 * controls go back into m_profile, are saved, and are queued with RunCommand: the work lambda runs
 * on the command worker and the optional second lambda takes its result. m_setup and m_config
 * belong to worker jobs, while the page reads m_setupShown, which changes only when a setup read
 * succeeds. The destructor stops lighting, then the worker, then the readers.
 */
#include "keyboard/CQuorantKeyboardDevice.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>

#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "editors/KeyNaming.h"
#include "editors/MacroBlob.h"
#include "editors/MacroFiles.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/KeyMapView.h"
#include "keyboard/KeyTableUpload.h"
#include "keyboard/MacroUpload.h"
#include "keyboard/SystemSettingsPanel.h"
#include "keyboard/screen/ScreenTab.h"
#include "platform/Event.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/CJsonFile.h"
#include "profiles/LightNameTable.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileList.h"
#include "ui/ControlName.h"
#include "ui/Messenger.h"
#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"
#include "ui/ScreenSample.h"

// Messages below warning level are off by default, so the qCDebug lines in this file stay hidden
// unless the category is enabled.
Q_LOGGING_CATEGORY(lcKeyboard, "corvane.keyboard", QtWarningMsg)

namespace keyboard {

namespace {
// Passed to FileInFolder, which joins it to the active profile id to form the profile file path.
constexpr char kProfileExtension[] = ".Json";
constexpr uint8_t kMacroTypeA = profiles::KeyCode::kMacroInMode;
constexpr uint8_t kMacroTypeB = profiles::KeyCode::kMacroRepeated;
// An assignment of either type names a macro by its param1 index, which RefreshKeyList checks
// against the number of macros in the list file.
bool IsMacroType(uint8_t type) { return type == kMacroTypeA || type == kMacroTypeB; }

// Pairs each assignment's current and default code in key-list order, so entry i still describes
// key i when KeyTableUpload maps it through the matrix.
std::vector<KeyBinding> Bindings(const std::vector<profiles::KeyAssignment>& list) {
  std::vector<KeyBinding> out;
  out.reserve(list.size());
  for (const auto& a : list) out.push_back({a.Current(), a.Default()});
  return out;
}

// Looks up a resource string by its Latin-1 id. It is used for the repair notice and for the key
// tip's "Key_Set" label.
QString Text(const char* id) { return ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)); }
}  // namespace

namespace {
// At 40 ms the centre of the screen is sampled 25 times a second, and only while the screen follow
// mode is running.
constexpr int kScreenSampleMs = 40;
}  // namespace

CQuorantKeyboardDevice::CQuorantKeyboardDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
  // The lighting object gets a callback rather than the flag itself, so it asks IsLightsControlled
  // each time it needs the answer.
  m_lighting =
      std::make_unique<KeyboardLighting>(GetCommandLink(), LightLock(), [this] { return IsLightsControlled(); });
  // Screen follow grabs on the UI thread, only while that mode is on.
  m_screenTimer = new QTimer(this);
  // The timer is only configured here. UpdateScreenTimer starts and stops it as the lighting mode
  // changes.
  m_screenTimer->setInterval(kScreenSampleMs);
  connect(m_screenTimer, &QTimer::timeout, this, &CQuorantKeyboardDevice::SampleScreen);
}

CQuorantKeyboardDevice::~CQuorantKeyboardDevice() {
  // The lighting threads read the links and the lights flag: they end first.
  m_lighting->Stop();
  // Jobs use this object's members (the mirror, the setup): the worker ends before they go.
  StopCommands();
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

namespace {
// Until the page carries its profile list control, the list file is read
// and repaired (a first profile made from the defaults when there is none).
QString ActiveIdWithoutList(const QString& folder, const QString& defaultPath) {
  // Both outputs stay empty unless ChooseActiveId had to repair the list. keptAs is then printed
  // after the notice text.
  const char* notice = nullptr;
  std::string keptAs;
  const std::string id =
      profiles::ProfileList::ChooseActiveId(folder.toStdString(), defaultPath.toStdString(), &notice, &keptAs);
  // Told once: the repaired list is healthy at the next start.
  if (notice) qCWarning(lcKeyboard).noquote() << Text(notice) << QString::fromStdString(keptAs);
  return QString::fromStdString(id);
}
}  // namespace

QString CQuorantKeyboardDevice::CurrentProfileId() {
  // The list control wins when it exists and has an active id. An empty id falls through to
  // reading the list file directly.
  auto* list = qobject_cast<profiles::CDeviceProfileUI*>(FindChildControl(profiles::CDeviceProfileUI::kItemName));
  if (list && !list->GetActiveId().isEmpty()) return list->GetActiveId();
  return ActiveIdWithoutList(GetProfileFolder(), GetDefaultProfilePath());
}

void CQuorantKeyboardDevice::BuildPageContent() {
  AttachLightControl(QString::fromLatin1(kLightEditorHost));
  // The main window sets the profile list up before the page is built; a page built without it picks its own.
  if (GetActiveProfileId().isEmpty()) SetActiveProfileId(CurrentProfileId());
  // Without any profile the counts are zeroed and the page is left with no buttons bound and no
  // lists loaded. Every later step needs a profile path.
  if (GetActiveProfileId().isEmpty()) {
    SetKeyCount(0);
    SetLedCount(0);
    return;
  }
  // The default picture is bound first, so keys a variant lacks still have a button.
  KeyMapView::BindButtons(FindChildControl(KeyMapView::ContainerName(0)), KeyButtonSlots(), LedViewSlots());
  // Binds the buttons for the current layout index and tab on top of the default picture bound
  // just before.
  KeyMapView::ShowLayout(this, GetLayoutIndex(), GetFunctionTab(), KeyButtonSlots(), LedViewSlots());
  LoadLists();
  m_macroEditor = FindChildControl("MacroControlItem");
  m_keySetEditor = FindChildControl("KeySetControlItem");
  // Stays hidden until SelectKey shows it for a chosen key.
  if (m_keySetEditor) m_keySetEditor->hide();
  if (auto* interval = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit")))
    interval->setValidator(new QIntValidator(0, kFrameIntervalMaximum, interval));
  SystemSettingsPanel(this).SetKeyShakeLimits(m_keyShakeMaximum);
}

void CQuorantKeyboardDevice::ApplyLayout(bool upload) {
  // Returns the picture widget now shown, which the list item uses as its LED view.
  QWidget* picture = KeyMapView::ShowLayout(this, GetLayoutIndex(), GetFunctionTab(), KeyButtonSlots(), LedViewSlots());
  if (device::CDeviceOptionUI* item = GetListItem()) item->SetLedView(picture);
  // The tips are written again because the layout just shown may have bound different buttons.
  RefreshKeyButtons();
  if (upload) UploadSettings(0, 0);
}

// ---- connection --------------------------------------------------------------

void CQuorantKeyboardDevice::Connect() {
  // The profile is a file: it is loaded here; the device's own state is read on the worker.
  LoadProfileIntoPage(1);
  // Shared between the work and result lambdas through a shared_ptr, so it outlives Connect and
  // the worker never writes into a stack object.
  struct Outcome {
    int setup = 0;
    DeviceSetup setupRead;
    int config = 0;
    ConfigRecord::ReadOutcome read;
  };
  auto out = std::make_shared<Outcome>();
  RunCommand(
      nullptr,
      [this, out, codes = m_effectCodes, current = CurrentSettings()](const platform::Event&) {
        CommandLink& link = GetCommandLink();
        out->setup = m_setup.Read(link);
        // m_setup is written on the worker. A copy travels in the outcome so the result side can
        // adopt it without touching m_setup.
        out->setupRead = m_setup;
        out->config = m_config.Read(link, codes, current, &out->read);
        // The command's result is the setup read. The config read result is carried separately in
        // out->config.
        return out->setup;
      },
      [this, out](int) {
        qCDebug(lcKeyboard) << "device setup" << out->setup;
        // A failed setup read keeps the previous m_setupShown, so the maps and the information
        // block stay as they were.
        if (out->setup == CommandLink::kSuccess) m_setupShown = out->setupRead;
        UpdateScreenGeometry();
        // Passing false means no language message is posted on connect. Reload passes true.
        ApplyConfigRead(out->config, out->read, false);
        RefreshPage(1);
        // The maps and matrix size are set before Start, so the lighting threads begin with the
        // keyboard's layout.
        m_lighting->SetKeyMaps(m_setupShown.Maps(), m_setupShown.Info().MatrixSize());
        m_lighting->Start();
        // The screen editor window is shown again here when it exists.
        SubmitSettingsUpload(nullptr, 0, 0, {});
        // Queued from the result side, so it runs after the settings upload queued just before it.
        // Its result is the clock write.
        RunCommand(nullptr, [this](const platform::Event&) {
          if (const ui::HWND main = GetMainWindow()) ui::Messenger::Post(main, kConnectedMessage, 0);
          return WriteClock(0);
        });
      });
}

void CQuorantKeyboardDevice::Reload() {
  // Counted only for the debug line below.
  ++m_reloadCount;
  // Set by a ProfileChanged notification. Only then is the profile file read again, and the flag
  // is cleared after that load.
  if (m_profileChanged) {
    const QString id = CurrentProfileId();
    // An empty id keeps the previous active id, so the same file is loaded again.
    if (!id.isEmpty()) SetActiveProfileId(id);
    LoadProfileIntoPage(1);
    m_profileChanged = false;
  }
  ReadConfigRecord(true, [this](int) {
    RefreshPage(1);
    qCDebug(lcKeyboard) << "reloaded" << m_reloadCount << "profile loads" << m_profileLoadCount;
  });
}

// Taken on the calling thread and captured by value into worker jobs.
ConfigRecord::Settings CQuorantKeyboardDevice::CurrentSettings() const {
  ConfigRecord::Settings s;
  s.light = GetLightInfo();
  s.system = m_system;
  s.frameInterval = m_frameInterval;
  s.layoutIndex = GetLayoutIndex();
  return s;
}

void CQuorantKeyboardDevice::ReadConfigRecord(bool languageFlag, std::function<void(int)> then) {
  // The keyboard leaves synchronised lighting; its own lighting thread runs again.
  GetCommandLink().SetSynchronised(false);
  auto out = std::make_shared<ConfigRecord::ReadOutcome>();
  RunCommand(
      nullptr,
      [this, out, codes = m_effectCodes, current = CurrentSettings()](const platform::Event&) {
        return m_config.Read(GetCommandLink(), codes, current, out.get());
      },
      [this, out, languageFlag, then = std::move(then)](int result) {
        ApplyConfigRead(result, *out, languageFlag);
        if (then) then(result);
      });
}

void CQuorantKeyboardDevice::ApplyConfigRead(int result, const ConfigRecord::ReadOutcome& out, bool languageFlag) {
  if (result != CommandLink::kSuccess) return;
  m_activeDeviceProfile = out.profile;
  // Read before SetLightEffect, so ApplyLightingMirror can tell whether the record changed the
  // running mode.
  const uint8_t previousMode = static_cast<uint8_t>(m_lighting->Mode());
  CQuorantUSBDevice::SetLightEffect(out.settings.light);
  m_system = out.settings.system;
  m_frameInterval = out.settings.frameInterval;
  // What the keyboard holds now. ShowDeviceSystemValues restores from it when an upload is
  // refused.
  m_deviceSystem = out.settings.system;
  // The information block's share of the figure stays; the record's two bytes are read anew.
  m_capacityFigure = m_setupShown.Info().CapacityAddend() + out.capacityAddend;
  ApplyLightingMirror(previousMode);
  // A negative languageParam means the record carries no language, and nothing is posted.
  if (languageFlag && out.languageParam >= 0) {
    if (const ui::HWND main = GetMainWindow()) ui::Messenger::Post(main, kLanguageMessage, out.languageParam);
  }
  // The profile keeps its own spare value; the keyboard's record does not carry it.
  m_system.unused = m_profile.GetSystemStages().unused;
  m_profile.SetSystemStages(m_system);
  m_profile.SetFrameIntervalTime(m_frameInterval);
  m_profile.SetLightInfo(out.settings.light);
  // The device's state is written into the profile file, so the file follows the keyboard after
  // every successful read.
  SaveProfile();
}

// Success means the upload was queued, not that the keyboard took it. Profile and byte0 pass
// straight to ConfigRecord::Upload.
int CQuorantKeyboardDevice::UploadSettings(int profile, int byte0) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  SubmitSettingsUpload(nullptr, profile, byte0, {});
  return CommandLink::kSuccess;
}

void CQuorantKeyboardDevice::UploadSettingsThen(int profile, int byte0, std::function<void(int)> then) {
  // With the link closed, then hears kNoAnswer at once and nothing is queued.
  if (!GetCommandLink().IsOpened()) {
    if (then) then(CommandLink::kNoAnswer);
    return;
  }
  SubmitSettingsUpload(nullptr, profile, byte0, std::move(then));
}

void CQuorantKeyboardDevice::SubmitSettingsUpload(QWidget* origin, int profile, int byte0,
                                                  std::function<void(int)> then) {
  ConfigRecord::Settings s;
  // The light and system values come from the profile, not from m_system, while the frame interval
  // comes from the member.
  s.light = m_profile.GetLightInfo();
  s.system = m_profile.GetSystemStages();
  s.frameInterval = m_frameInterval;
  s.layoutIndex = GetLayoutIndex();
  // Every upload carries the whole record, so a queued one is simply replaced by the newer one.
  RunCommand(
      origin,
      [this, s, profile, byte0, codes = m_effectCodes](const platform::Event&) {
        // The clock time is taken on the worker when the job runs, not when it was queued.
        return m_config.Upload(GetCommandLink(), profile, static_cast<uint8_t>(byte0), s, codes, ClockRecord::Now());
      },
      [this, system = s.system, then = std::move(then)](int result) {
        // m_deviceSystem moves only on success, so it keeps describing what the keyboard actually
        // holds.
        if (result == CommandLink::kSuccess) m_deviceSystem = system;
        if (then) then(result);
      },
      "settings");
}

int CQuorantKeyboardDevice::WriteClock(int profile) {
  // Called on the worker from queued jobs. With the link closed it reports kNoAnswer and writes
  // nothing.
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  return ClockRecord::Write(GetCommandLink(), profile, ClockRecord::Now());
}

void CQuorantKeyboardDevice::RefreshClock() {
  CommandLink& link = GetCommandLink();
  // A screen upload or any other work in progress keeps the link; the clock waits for the next turn.
  if (!link.IsOpened() || link.IsBusy() || !Commands().IsIdle() || m_screenUploading) return;
  // There is no result callback. A failed clock write is simply dropped until the next turn.
  RunCommand(
      nullptr, [this](const platform::Event&) { return WriteClock(0); }, {}, "clock");
}

// ---- profile ---------------------------------------------------------------

void CQuorantKeyboardDevice::LoadProfile() {
  // Only sets the paths on m_profile. Reading the file is left to the caller.
  const std::string folder = GetProfileFolder().toStdString();
  m_profilePath = profiles::ProfileFolders::FileInFolder(folder, GetActiveProfileId().toStdString(), kProfileExtension);
  // Built by plain concatenation, in the same form LoadLists uses when this path is still empty.
  m_lightConfigPath = folder + GetLightName().toStdString() + ".config";
  m_profile.SetProfilePath(m_profilePath);
  m_profile.SetDefaultPath(GetDefaultProfilePath().toStdString());
  m_profile.SetLightConfigPath(m_lightConfigPath);
}

QString CQuorantKeyboardDevice::GetProfileName() const { return QString::fromStdString(m_profilePath); }

void CQuorantKeyboardDevice::SaveProfile() {
  // Without a profile path nothing is written. A failed save is only logged and the in-memory
  // profile keeps the change.
  if (m_profilePath.empty()) return;
  if (!m_profile.Save()) qCWarning(lcKeyboard) << "profile not saved" << m_profilePath.c_str();
}

// Always returns 1, whether or not a file was loaded.
int CQuorantKeyboardDevice::LoadProfileIntoPage(int flag) {
  LoadProfile();
  // An identifier that names no file inside the folder loads nothing.
  if (!m_profilePath.empty()) m_profile.Load(m_profilePath);
  // When no file was loaded, these values come from whatever m_profile already held.
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_system = m_profile.GetSystemStages();
  // A flag of 0 keeps the current interval. Otherwise the stored value is clamped into 16 bits, so
  // 70000 becomes 65535 and -5 becomes 0.
  if (flag) m_frameInterval = static_cast<uint16_t>(std::clamp(m_profile.GetFrameIntervalTime(), 0, 0xFFFF));
  ++m_profileLoadCount;
  qCDebug(lcKeyboard) << "profile loaded" << m_profilePath.c_str();
  return 1;
}

void CQuorantKeyboardDevice::ResetToDefaultProfile() {
  // The defaults replace m_profile's content and SaveProfile then writes them to the active
  // profile path. The frame interval is not touched.
  m_profile.Load(GetDefaultProfilePath().toStdString());
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_system = m_profile.GetSystemStages();
  SaveProfile();
  RefreshPage(1);
}

void CQuorantKeyboardDevice::ApplyLightSettings() {
  // The mode the engine runs, not the record: SetLightEffect may have changed that already.
  const uint8_t oldMode = static_cast<uint8_t>(m_lighting->Mode());
  CQuorantUSBDevice::SetLightEffect(m_profile.GetLightInfo());
  const device::AudioLightInfo audio = m_profile.GetAudioLightInfo();
  CQuorantUSBDevice::SetAudioLightSettings(audio);
  m_audioLight = audio;
  // The light config is loaded before the custom effect and light list are read from it.
  m_profile.LoadLightConfig(m_lightConfigPath);
  m_customSteps = m_profile.GetCustomEffect();
  const std::vector<profiles::LightListEntry> overlays = m_profile.GetLightList();
  // Both lists are replaced inside one WithEngine call, so the engine's overlays and sequence are
  // changed together.
  m_lighting->WithEngine([&](LightingEngine& engine) {
    engine.Overlays().Replace(overlays);
    engine.Sequence().Replace(m_customSteps);
  });
  ApplyLightingMirror(oldMode);
}

void CQuorantKeyboardDevice::ApplyLightingMirror(uint8_t previousMode) {
  const device::LightInfo info = GetLightInfo();
  // Lighting restarts when the mode changed, and always in custom colour mode. A switch from mode
  // 3 to mode 3 outside custom mode does not restart.
  const bool start = info.SelectItem != previousMode || info.SelectItem == ConfigRecord::kCustomColourMode;
  // Zero-initialised, and handed to Apply only in custom colour mode. Other modes get nullptr.
  LightingEngine::Leds custom{};
  if (info.SelectItem == ConfigRecord::kCustomColourMode) {
    LoadCustomColours();
    for (size_t i = 0; i < custom.size(); ++i)
      custom[i] = {m_customColours[i].red, m_customColours[i].green, m_customColours[i].blue, m_customColours[i].alpha};
  }
  // The engine is given the current light info, the audio settings, the layout index, and whether
  // to restart.
  m_lighting->Apply(info, m_audioLight, GetLayoutIndex(), start,
                    info.SelectItem == ConfigRecord::kCustomColourMode ? &custom : nullptr);
  UpdateScreenTimer();
}

// ---- live colours -------------------------------------------------------------

void CQuorantKeyboardDevice::UpdateScreenTimer() {
  if (m_lighting->Mode() == LightingEngine::kScreenFollowMode) {
    // Entering screen follow takes one sample at once, so the LEDs don't wait a full interval. A
    // running timer is left as it is.
    if (!m_screenTimer->isActive()) {
      SampleScreen();
      m_screenTimer->start();
    }
  } else {
    m_screenTimer->stop();
  }
}

bool CQuorantKeyboardDevice::IsScreenSampling() const { return m_screenTimer->isActive(); }

void CQuorantKeyboardDevice::SampleScreen() {
  const std::optional<QRgb> colour = ui::ScreenSample::CentreOfPrimaryScreen();
  if (!colour) return;  // an empty grab keeps the last colour
  m_lighting->SetScreenColour({static_cast<uint8_t>(qRed(*colour)), static_cast<uint8_t>(qGreen(*colour)),
                               static_cast<uint8_t>(qBlue(*colour))});
}

void CQuorantKeyboardDevice::ShowLedFrame() {
  if (!IsLightsControlled() || !isVisible()) return;
  const int tab = GetFunctionTab();
  bool changed = false;
  // In synchronised mode the device's list is the source, and the preview is copied from it.
  if (GetCommandLink().IsSynchronised()) {
    // The synchronised-lighting thread writes the device's list meanwhile.
    const device::LedColorList& list = GetLedColors();
    for (size_t i = 0; i < m_preview.size(); ++i) {
      // Entries past the end of the device's list count as a default LedColor.
      const device::LedColor c = i < list.size() ? list[i] : device::LedColor{};
      if (m_preview[i] != c) changed = true;
      m_preview[i] = c;
    }
  } else {
    // Returns true only when the engine has a frame newer than m_previewGeneration. The new frame
    // is then written into the device's list, up to the shorter length.
    changed = m_lighting->TakeSnapshot(m_preview, m_previewGeneration);
    if (changed) {
      device::LedColorList& list = GetLedColors();
      std::copy_n(m_preview.begin(), std::min(list.size(), m_preview.size()), list.begin());
    }
  }
  // Off the lighting tab the keys are painted unlit once; an unchanged frame is not painted again.
  if (tab != KeyMapView::kLightingTab && m_paintedTab != KeyMapView::kLightingTab && m_paintedTab != -1) return;
  if (!changed && tab == m_paintedTab) return;
  // The painted copy is kept apart from m_preview, which the next snapshot overwrites.
  m_painted.assign(m_preview.begin(), m_preview.end());
  KeyMapView::PaintLights(GetLedViews(), m_painted, tab);
  m_paintedTab = tab;
}

void CQuorantKeyboardDevice::SendLedFrame() { m_lighting->SendLedFrame(); }

void CQuorantKeyboardDevice::OnMusicLevels(const int* levels, int count) { m_lighting->OnMusicLevels(levels, count); }

void CQuorantKeyboardDevice::OnExternalValues(const uint32_t* values, int count) {
  m_lighting->OnExternalValues(values, count);
}

// ---- custom colours (mode 19) ---------------------------------------------------

void CQuorantKeyboardDevice::LoadCustomColours() {
  // Reads the colours of the profile's selected group, at most KeyMaps::kSize of them.
  const int group = m_profile.GetCustomGroupIndex();
  const std::vector<profiles::RgbaColor> colours = m_profile.GetCustomLightColors(group, KeyMaps::kSize);
  for (size_t i = 0; i < m_customColours.size(); ++i) {
    const profiles::RgbaColor c = i < colours.size() ? colours[i] : profiles::RgbaColor{};
    // Missing entries become a default colour. Alpha is always set to 255, whatever the profile
    // stored.
    m_customColours[i] = {c.Red, c.Green, c.Blue, 255};
  }
}

void CQuorantKeyboardDevice::WriteCustomColours(bool painted) {
  std::vector<profiles::RgbaColor> list;
  list.reserve(m_customColours.size());
  for (const auto& c : m_customColours) list.push_back({c.red, c.green, c.blue, c.alpha});
  // The colours are saved to the profile and given to the engine before the checks below, so they
  // are kept even when nothing is sent.
  m_profile.SetCustomLightColors(list, m_profile.GetCustomGroupIndex());
  SaveProfile();
  LightingEngine::Leds leds{};
  for (size_t i = 0; i < leds.size(); ++i)
    leds[i] = {m_customColours[i].red, m_customColours[i].green, m_customColours[i].blue, m_customColours[i].alpha};
  m_lighting->SetCustomColours(leds);
  // The keyboard takes custom colours only while it shows them.
  if (GetLightInfo().SelectItem != ConfigRecord::kCustomColourMode || !GetCommandLink().IsOpened()) return;
  const int n = m_setupShown.Info().MatrixSize();
  // A painted change uses BuildPainted, while fills use Build. Both map the colours through the
  // keyboard's maps for n matrix positions.
  const std::vector<uint8_t> frame = painted ? CustomColourFrame::BuildPainted(m_customColours, m_setupShown.Maps(), n)
                                             : CustomColourFrame::Build(m_customColours, m_setupShown.Maps(), n);
  RunCommand(
      nullptr, [this, frame](const platform::Event&) { return CustomColourFrame::WriteFrame(GetCommandLink(), frame); },
      {}, "custom colours");
}

bool CQuorantKeyboardDevice::PaintCustomKey(int keyIndex) {
  const device::LightInfo info = GetLightInfo();
  // Painting acts only in custom colour mode on the lighting tab. Otherwise the caller gets false
  // and may handle the click another way.
  if (info.SelectItem != ConfigRecord::kCustomColourMode || GetFunctionTab() != KeyMapView::kLightingTab) return false;
  // Paint decides whether keyIndex is accepted. The colour is the current effect colour at full
  // alpha.
  if (!CustomColourFrame::Paint(m_customColours, keyIndex, {info.Red, info.Green, info.Blue, 255})) return false;
  WriteCustomColours(true);
  return true;
}

void CQuorantKeyboardDevice::SetCustomGroup(int group) {
  // A negative group is ignored. The colours shown are not reloaded here; ReloadCustomColours does
  // that.
  if (group < 0) return;
  m_profile.SetCustomGroupIndex(group);
  SaveProfile();
}

// Takes the colours from the profile rather than from the page, updates the engine, and sends a
// full frame. Nothing is saved.
void CQuorantKeyboardDevice::ReloadCustomColours() {
  LoadCustomColours();
  LightingEngine::Leds leds{};
  for (size_t i = 0; i < leds.size(); ++i)
    leds[i] = {m_customColours[i].red, m_customColours[i].green, m_customColours[i].blue, m_customColours[i].alpha};
  m_lighting->SetCustomColours(leds);
  if (GetLightInfo().SelectItem != ConfigRecord::kCustomColourMode || !GetCommandLink().IsOpened()) return;
  const std::vector<uint8_t> frame =
      CustomColourFrame::Build(m_customColours, m_setupShown.Maps(), m_setupShown.Info().MatrixSize());
  RunCommand(
      nullptr, [this, frame](const platform::Event&) { return CustomColourFrame::WriteFrame(GetCommandLink(), frame); },
      {}, "custom colours");
}

void CQuorantKeyboardDevice::FillCustomColours(bool black) {
  const device::LightInfo info = GetLightInfo();
  // True fills black. Otherwise every key gets the current effect colour at full alpha.
  CustomColourFrame::Fill(m_customColours, black ? CustomColourFrame::Colour{0, 0, 0, 255}
                                                 : CustomColourFrame::Colour{info.Red, info.Green, info.Blue, 255});
  WriteCustomColours(false);
}

void CQuorantKeyboardDevice::SetKindNumber(int n) {
  CQuorantUSBDevice::SetKindNumber(n);
  // After any kind change the profile's device index is set back to 0.
  m_profile.SetDeviceIndex(0);
}

void CQuorantKeyboardDevice::SetLightEffect(const device::LightInfo& info) {
  CQuorantUSBDevice::SetLightEffect(info);
  // The profile is kept in step but not saved here.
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
  const Json::Value macros = json.ReadJson((folder + editors::MacroFiles::kListFile).toStdString());
  // The names are replaced only when the file has a MacroInfo array. An entry without a name gives
  // an empty string, so index i still matches the macro's position.
  if (macros.isObject() && macros["MacroInfo"].isArray()) {
    m_macroNames.clear();
    for (const Json::Value& m : macros["MacroInfo"])
      m_macroNames << (m.isObject() && m["MacroName"].isString() ? QString::fromStdString(m["MacroName"].asString())
                                                                 : QString());
  }
  const std::string lightPath = profiles::ProfileFolders::DefaultLightPath();
  const Json::Value lights = json.ReadJson(lightPath);
  // The table is chosen by the kind number.
  const profiles::LightNameTable table = profiles::LightNameTable::FromDocument(lights, GetKindNumber());
  // A document without the list leaves the names and codes as they were.
  if (table.hasNames) {
    m_effectNames.clear();
    m_effectVisible.clear();
    m_effectCodes.clear();
    for (const auto& name : table.names) m_effectNames << QString::fromStdString(name);
    // Later worker jobs capture these codes by value when they are queued.
    m_effectVisible = table.visible;
    for (uint8_t code : table.codes) m_effectCodes.push_back(code);
  }
  if (table.hasAreaNames) {
    m_areaNames.clear();
    for (const auto& name : table.areaNames) m_areaNames << QString::fromStdString(name);
  }
  const Json::Value custom = json.ReadJson(
      m_lightConfigPath.empty() ? (folder + GetLightName() + ".config").toStdString() : m_lightConfigPath);
  if (custom.isObject()) {
    m_customLightNames.clear();
    for (const auto& name : profiles::LightNameTable::CustomLightNames(custom, GetKindNumber()))
      m_customLightNames << QString::fromStdString(name);
  }
}

void CQuorantKeyboardDevice::RefreshKeyButtons() {
  const auto& buttons = GetKeyButtons();
  const QString keySet = Text("Key_Set");
  // Tips are written only for keys that have both a button and an assignment. Null button slots
  // are skipped.
  const size_t n = std::min(buttons.size(), m_keyList.size());
  for (size_t i = 0; i < n; ++i) {
    if (!buttons[i]) continue;
    // The title names the factory key for this index from DefaultKeyTable, not the default stored
    // in the profile.
    const QString title = editors::KeyNaming::Name(DefaultKeyTable::Code(static_cast<int>(i)));
    KeyMapView::SetKeyTip(buttons[i], title, keySet, editors::KeyNaming::Name(m_keyList[i].Current()));
  }
}

void CQuorantKeyboardDevice::DeselectKeyPicker() {
  // Unchecks each option named keyboard_key_0 through keyboard_key_(kKeyPickerOptions - 1).
  for (int i = 0; i < kKeyPickerOptions; ++i)
    ui::OptionGroup::SetChecked(
        qobject_cast<QAbstractButton*>(FindChildControl(ui::ControlName::Make("keyboard_key_", i))), false);
}

void CQuorantKeyboardDevice::RefreshPage(int flag) {
  LoadLists();
  RefreshKeyButtons();
  ShowLightEditor(m_effectNames, m_effectVisible);
  SystemSettingsPanel(this).Show(m_system);
  if (auto* interval = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit")))
    interval->setText(QString::number(flag ? m_frameInterval : kDefaultFrameInterval));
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
    // For example, with three macros listed, an assignment with param1 3 names no macro and falls
    // back to its default.
    if (IsMacroType(entry.type) && entry.param1 >= macroCount) {
      entry.SetCurrent(entry.Default());
      replaced = true;
    }
  }
  // The profile is saved only when an assignment was actually replaced.
  if (replaced) {
    m_profile.SetKeyList(m_keyList);
    SaveProfile();
  }
  LoadLists();
  if (replaced) RefreshKeyButtons();
}

void CQuorantKeyboardDevice::SelectKey(int index) {
  CQuorantUSBDevice::SelectKey(index);
  // The key-set editor, hidden since the page was built, appears once a key is chosen.
  if (m_keySetEditor) m_keySetEditor->show();
  // The key-set editor loads the key's assignment when it arrives.
  DeselectKeyPicker();
}

void CQuorantKeyboardDevice::SelectFunctionTab(int n) {
  CQuorantUSBDevice::SelectFunctionTab(n);
  KeyMapView::EnableFnKey(GetKeyButtons(), n);
  // Tab 9 opens the screen tab. Any other tab hides the screen editor when one exists.
  if (n == 9)
    OpenScreenTab();
  else if (m_screen)
    m_screen->HideEditor();
}

// ---- uploads ---------------------------------------------------------------

std::vector<int> CQuorantKeyboardDevice::ListMacros() {
  const auto guids = editors::MacroFiles::ReadGuids(GetProfileFolder());
  // Without a macro id file there are no macros to list.
  if (!guids) return {};
  return KeyTableUpload::ListMacros(m_setupShown.Maps(), Bindings(m_keyList), static_cast<int>(guids->size()));
}

int CQuorantKeyboardDevice::UploadKeyTable(int bank) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  const auto guids = editors::MacroFiles::ReadGuids(GetProfileFolder());
  const int macroCount = guids ? static_cast<int>(guids->size()) : 0;
  // Decided on the calling thread from the snapshot in m_keyListCopy, which is the same list the
  // job sends.
  const bool bindsMacros = !KeyTableUpload::ListMacros(m_setupShown.Maps(), Bindings(m_keyListCopy), macroCount).empty();
  // The bindings are captured by value. Success is returned once the job is queued.
  RunCommand(nullptr, [this, bank, keys = Bindings(m_keyListCopy), macroCount, bindsMacros](const platform::Event&) {
    // Runs after the macro image queued before it: keys bound to macros wait for an image the keyboard took.
    if (bindsMacros && !m_macroImageTaken) return kKeysKeptForMacros;
    return KeyTableUpload::Upload(GetCommandLink(), bank, m_setup, keys, macroCount);
  });
  return CommandLink::kSuccess;
}

int CQuorantKeyboardDevice::UploadCurrentKeys(int bank) {
  // The copy is what UploadKeyTable sends, so later edits of m_keyList do not change this upload.
  m_keyListCopy = m_keyList;
  return UploadKeyTable(bank);
}

int CQuorantKeyboardDevice::UploadMacros(const std::vector<int>& macros) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  const QString folder = GetProfileFolder();
  const auto guids = editors::MacroFiles::ReadGuids(folder);
  // Without a macro id file nothing is sent and 0 is returned.
  if (!guids) return 0;
  auto list = editors::MacroFiles::ReadMacros(folder, *guids, macros);
  // Too big for the memory the keyboard announced: said now, and nothing is sent.
  const int64_t total = editors::MacroBlob::TotalLength(list);
  // For example, 70000 bytes is refused even when the keyboard announced more memory, since the
  // total must fit 16 bits.
  if (total > 0xFFFF) return editors::MacroBlob::kNoMemory;
  // A keyboard that announced no macro memory is checked only against the 16-bit limit.
  if (m_setupShown.Info().MacroMemory() > 0)
    if (const int over = editors::MacroBlob::Overflow(total, m_setupShown.Info().MacroMemory())) return over;
  RunCommand(nullptr, [this, list = std::move(list)](const platform::Event&) {
    const int result = MacroUpload::Upload(GetCommandLink(), m_setup, list);
    // Written on the worker. The key-table job queued after this reads it to decide whether keys
    // bound to macros can be sent.
    m_macroImageTaken = result == 0;
    return result == 0 ? CommandLink::kSuccess : result;
  });
  return 0;
}

bool CQuorantKeyboardDevice::GetKeyAssignment(int index, uint32_t* current, uint32_t* fallback) const {
  // An index outside the key list gives false and leaves both outputs unset. Either pointer may be
  // null.
  if (index < 0 || index >= static_cast<int>(m_keyList.size())) return false;
  const profiles::KeyAssignment& a = m_keyList[static_cast<size_t>(index)];
  if (current) *current = a.Current().Packed();
  if (fallback) *fallback = a.Default().Packed();
  return true;
}

bool CQuorantKeyboardDevice::StoreKeyAssignment(int index, uint32_t packed) {
  if (index < 0 || index >= static_cast<int>(m_keyList.size())) return false;
  // The packed value replaces the current code. The default stays.
  m_keyList[static_cast<size_t>(index)].SetCurrent(profiles::KeyCode::FromPacked(packed));
  m_profile.SetKeyList(m_keyList);
  SaveProfile();
  RefreshKeyButtons();
  // Every stored change sends the whole current key list to bank 0.
  UploadCurrentKeys(0);
  return true;
}

// ---- system settings --------------------------------------------------------

void CQuorantKeyboardDevice::ChangeSystemSetting(SystemValue which, int value, QWidget* origin) {
  // The value is normalised once and that same value is shown, saved and sent.
  const uint16_t v = SystemSettingChange::Normalise(which, value);
  const SystemSettingsPanel panel(this);
  switch (which) {
    case SystemValue::Repeat:
      panel.ShowRepeatRate(v);
      break;
    case SystemValue::RepeatDelay:
      panel.ShowRepeatDelay(v);
      break;
    case SystemValue::Key6Flag:
      panel.ShowFlag(SystemSettingsPanel::k6Flag, v != 0);
      break;
    case SystemValue::PollingRate:
      panel.ShowPollingRate(v);
      break;
    case SystemValue::WFlag:
      panel.ShowFlag(SystemSettingsPanel::kWFlag, v != 0);
      break;
    case SystemValue::WinFlag:
      panel.ShowFlag(SystemSettingsPanel::kWinLock, v != 0);
      break;
    case SystemValue::KeyShake:
      panel.ShowKeyShake(v);
      break;
  }
  // Applied to the profile's stages rather than m_system, so the profile's own spare value is
  // kept.
  m_system = SystemSettingChange::Apply(m_profile.GetSystemStages(), which, v);
  m_profile.SetSystemStages(m_system);
  SaveProfile();
  qCDebug(lcKeyboard) << "system value" << static_cast<int>(which) << "=" << v;
  // Values the keyboard doesn't take, and changes made while the link is closed, are saved but not
  // sent.
  if (!SystemSettingChange::IsSentToKeyboard(which) || !GetCommandLink().IsOpened()) return;
  SubmitSettingsUpload(origin, 0, 0, [this](int result) {
    // A refused upload puts the keyboard's values back on the page and in the file. A cancelled
    // one leaves the change as it is.
    if (result != CommandLink::kSuccess && result != device::CommandWorker::kCancelled) ShowDeviceSystemValues();
  });
}

void CQuorantKeyboardDevice::ShowDeviceSystemValues() {
  // What the keyboard holds wins over the change it did not take: shown, and saved back.
  for (SystemValue which : SystemSettingChange::kAllValues) {
    // Only values sent to the keyboard are restored. The others keep what the page set.
    if (!SystemSettingChange::IsSentToKeyboard(which)) continue;
    m_system = SystemSettingChange::Apply(m_system, which, SystemSettingChange::Get(m_deviceSystem, which));
  }
  m_profile.SetSystemStages(m_system);
  SaveProfile();
  SystemSettingsPanel(this).Show(m_system);
}

void CQuorantKeyboardDevice::OnSystemControl(const QString& name, int index) {
  const SystemSettingsPanel panel(this);
  QWidget* origin = FindChildControl(name);
  // Control names are compared without regard to case.
  auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
  const ui::ControlName split = ui::ControlName::Split(name);
  auto prefixIs = [&split](const char* p) { return split.prefix.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
  if (prefixIs(SystemSettingsPanel::kPollingRatePrefix)) {
    // Polling rate and repeat delay options are matched by prefix and act only for the option
    // being selected, so clearing the old option changes nothing.
    if (panel.IsSelected(name)) ChangeSystemSetting(SystemValue::PollingRate, index, origin);
  } else if (prefixIs(SystemSettingsPanel::kRepeatDelayPrefix)) {
    if (panel.IsSelected(name)) ChangeSystemSetting(SystemValue::RepeatDelay, index, origin);
  } else if (is(SystemSettingsPanel::kWinLock)) {
    // Each flag becomes 1 or 0 from the control's current selection.
    ChangeSystemSetting(SystemValue::WinFlag, panel.IsSelected(name) ? 1 : 0, origin);
  } else if (is(SystemSettingsPanel::kWFlag)) {
    ChangeSystemSetting(SystemValue::WFlag, panel.IsSelected(name) ? 1 : 0, origin);
  } else if (is(SystemSettingsPanel::k6Flag)) {
    ChangeSystemSetting(SystemValue::Key6Flag, panel.IsSelected(name) ? 1 : 0, origin);
  } else if (is(SystemSettingsPanel::kRepeatRate)) {
    ChangeSystemSetting(SystemValue::Repeat, panel.RepeatRate(), origin);
  } else if (is(SystemSettingsPanel::kKeyShakeSlider)) {
    ChangeSystemSetting(SystemValue::KeyShake, panel.KeyShakeSlider(), origin);
  } else if (is(SystemSettingsPanel::kKeyShakeEdit)) {
    ChangeSystemSetting(SystemValue::KeyShake, panel.KeyShakeEdit(), origin);
  }
}

void CQuorantKeyboardDevice::ResetRepeatTest() { SystemSettingsPanel(this).ClearRepeatTest(); }

// ---- notifications ------------------------------------------------------------

void CQuorantKeyboardDevice::OnDeviceNotification(uint16_t code) {
  const DeviceNotification n = DeviceNotification::Classify(code);
  using Action = DeviceNotification::Action;
  switch (n.action) {
    // A changed profile also reloads. The flag makes Reload read the profile file again.
    case Action::ProfileChanged:
      m_profileChanged = true;
      [[fallthrough]];
    case Action::Reload:
      // The reload is started with a delay through the list item. Without a list item nothing
      // reloads.
      if (device::CDeviceOptionUI* item = GetListItem()) item->StartReload(ReloadDelayMs());
      break;
    case Action::KeyPress:
    case Action::KeyRelease:
      OnKeyReaction(n.matrix, n.action == Action::KeyPress);
      break;
    case Action::ProfileSwitchSecond:
    case Action::ProfileSwitch: {
      // With the link closed the switch is ignored and the page keeps its profile.
      if (!GetCommandLink().IsOpened()) break;
      const bool second = n.action == Action::ProfileSwitchSecond;
      // The mirror belongs to the worker: changed there, in order with the uploads around it.
      RunCommand(
          nullptr,
          [this, n, second](const platform::Event&) {
            // The second value is set only for the second kind of switch, before the active
            // profile.
            if (second) m_config.SetSecondValue(static_cast<uint8_t>(n.second));
            m_config.SetActiveProfile(static_cast<uint8_t>(n.profile));
            return CommandLink::kSuccess;
          },
          [this, profile = n.profile](int result) {
            // A cancelled job leaves the page as it was.
            if (result == device::CommandWorker::kCancelled) return;
            m_activeDeviceProfile = profile;
            RefreshPage(1);
          });
      break;
    }
    case Action::Ignored:
      break;
  }
}

void CQuorantKeyboardDevice::OnKeyReaction(int matrixPosition, bool pressed) {
  const KeyMaps::Map& matrix = m_setupShown.Maps().KeyToMatrix();
  // Finds the first key whose matrix position matches. kNone entries are skipped, and a position
  // no key maps to is ignored. If entry 12 holds position 40, a notification for 40 reaches key
  // 12.
  for (size_t i = 0; i < matrix.size(); ++i) {
    if (matrix[i] != KeyMaps::kNone && matrix[i] == matrixPosition) {
      m_lighting->OnKeyIndex(static_cast<int>(i), pressed);
      return;
    }
  }
}

}  // namespace keyboard

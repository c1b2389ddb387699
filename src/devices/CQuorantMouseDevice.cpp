/*
 * Drives the mouse's page and its uploads. Building the page binds the button and LED widgets of
 * each selection panel, the button list and the recoil editor. Connect reads the mouse's setup and
 * settings block in a command job, and its completion fills m_setupShown and refreshes the page.
 * The profile holds the key list, DPI stages, pointer values and lighting; page controls change
 * these members, save the profile and submit the whole settings block again. Key table, macro and
 * recoil uploads run as command jobs that read the mouse's information again before writing, and
 * mouse notifications trigger a reload, a reactive light or a read-back.
 */
#include "devices/CQuorantMouseDevice.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QScreen>
#include <QStackedWidget>
#include <iterator>

#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "devices/CShootControlUI.h"
#include "devices/MouseDpiPanel.h"
#include "devices/MouseLighting.h"
#include "devices/ShippedEffects.h"
#include "editors/KeyFunctionTables.h"
#include "editors/KeyNaming.h"
#include "editors/MacroBlob.h"
#include "editors/MacroFiles.h"
#include "platform/Folders.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/CJsonFile.h"
#include "profiles/LightNameTable.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileList.h"
#include "ui/ControlClass.h"
#include "ui/ControlName.h"
#include "ui/Messenger.h"
#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcMouse, "corvane.mouse", QtWarningMsg)

namespace devices {

namespace {
constexpr char kProfileExtension[] = ".Json";
// The sub-page stack, the row of sub-page option buttons and their prefix: option N selects
// sub-page N.
constexpr char kTabLayout[] = "mouse_device_seting_layout";
constexpr char kOptionLayout[] = "mouse_option_layout";
constexpr char kOptionPrefix[] = "mouse_device_seting_option_";
constexpr char kLightHost[] = "mouse_light_host";

// Looks up a text id in the resource manager.
QString Text(const char* id) { return ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)); }

// The names of the program's eleven keys, in their order.
constexpr const char* kFactoryNames[] = {"mouse_key_left",  "mouse_key_right",  "mouse_key_middle",
                                         "mouse_key_forward", "mouse_key_back",  "mouse_dpi_up",
                                         "mouse_dpi_down",  "mouse_dpi_cycle",  "mouse_key_layer",
                                         "mouse_key_profile", "mouse_key_fire_key"};

// The editor's names of the mouse buttons and DPI functions; other codes as the key editor names them,
// and a factory function the key editor has no name for (the profile switch) by its key's name.
QString MouseFunctionName(profiles::KeyCode code) {
  // Indexed by the position Find returns in the mouse-button table, so this order follows that
  // table and not kFactoryNames.
  static constexpr const char* kButtons[] = {"mouse_key_left", "mouse_key_middle", "mouse_key_right",
                                             "mouse_key_forward", "mouse_key_back"};
  // Likewise indexed by position in the DPI table.
  static constexpr const char* kDpi[] = {"keyset_dpi_1", "keyset_dpi_2", "keyset_dpi_3"};
  const int button = editors::KeyFunctionTables::Find(editors::KeyFunctionTables::MouseButtons(), code);
  if (button >= 0) return Text(kButtons[button]);
  const int dpi = editors::KeyFunctionTables::Find(editors::KeyFunctionTables::Dpi(), code);
  if (dpi >= 0) return Text(kDpi[dpi]);
  // Only a code the key editor has no text for is looked up among the factory assignments.
  // Position i among them is named by kFactoryNames[i].
  if (editors::KeyNaming::TextIds(code).empty()) {
    const auto& factory = MouseButtonMap::FactoryAssignments();
    for (size_t i = 0; i < factory.size(); ++i)
      if (factory[i] == code) return Text(kFactoryNames[i]);
  }
  return editors::KeyNaming::Name(code);
}

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

CQuorantMouseDevice::CQuorantMouseDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
  m_lighting = std::make_unique<MouseLighting>([this] { return GetCommandLink().IsOpened(); });
  // Sized up front so any stage index below kStages is valid before a profile is loaded.
  m_stages.resize(kStages);
}

CQuorantMouseDevice::~CQuorantMouseDevice() {
  m_lighting->Stop();
  // Jobs use the setup and the mirror: the worker ends before they go.
  StopCommands();
  CloseConsumerReader(false);
  CloseConsumerReader(true);
}

// ---- page ------------------------------------------------------------------

void CQuorantMouseDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

QString CQuorantMouseDevice::CurrentProfileId() {
  // The profile list's active id wins. Otherwise ProfileList picks one from the folder and the
  // default profile, and any notice it gives is logged with the id it kept.
  auto* list = qobject_cast<profiles::CDeviceProfileUI*>(FindChildControl(profiles::CDeviceProfileUI::kItemName));
  if (list && !list->GetActiveId().isEmpty()) return list->GetActiveId();
  const char* notice = nullptr;
  std::string keptAs;
  const std::string id = profiles::ProfileList::ChooseActiveId(GetProfileFolder().toStdString(),
                                                               GetDefaultProfilePath().toStdString(), &notice, &keptAs);
  if (notice) qCWarning(lcMouse).noquote() << Text(notice) << QString::fromStdString(keptAs);
  return QString::fromStdString(id);
}

void CQuorantMouseDevice::BuildPageContent() {
  AttachLightControl(QString::fromLatin1(kLightHost));
  if (GetActiveProfileId().isEmpty()) SetActiveProfileId(CurrentProfileId());
  // With no profile at all the page gets no keys or LEDs, and nothing is bound.
  if (GetActiveProfileId().isEmpty()) {
    SetKeyCount(0);
    SetLedCount(0);
    return;
  }
  SetKeyCount(kKeys);
  SetLedCount(kLeds);
  // Every selection panel of the sub-pages: "key_"N are the buttons, "light_"N and "light_0_"N the LEDs.
  if (auto* tabs = FindChildControl(QString::fromLatin1(kTabLayout))) {
    for (QWidget* panel : tabs->findChildren<QWidget*>()) {
      if (ui::ClassOf(panel) != QLatin1String("SelectPanel")) continue;
      for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (ui::ClassOf(w) != QLatin1String("DeviceKeyButton")) continue;
        const ui::ControlName split = ui::ControlName::Split(w->objectName());
        if (split.index < 0) continue;
        const auto slot = static_cast<size_t>(split.index);
        // A key_ index beyond the slots is ignored. Light widgets get their defaults (white, full
        // brightness, shown) even when no slot takes them.
        if (split.prefix == QLatin1String("key_") && slot < KeyButtonSlots().size()) {
          KeyButtonSlots()[slot] = w;
        } else if (split.prefix == QLatin1String("light_0_") || split.prefix == QLatin1String("light_")) {
          if (slot < LedViewSlots().size()) LedViewSlots()[slot] = w;
          w->setProperty("ledcolor", 0xFFFFFF);
          w->setProperty("ledbrightness", 255);
          w->setProperty("ledshow", 1);
          // The first panel that holds a light_0_ widget becomes the picture; failing that, the
          // general select panel is used.
          if (!m_picture && split.prefix == QLatin1String("light_0_")) m_picture = panel;
        }
        // The logo widget is found by its tooltip, compared without case.
        if (w->toolTip().compare(QLatin1String("logo"), Qt::CaseInsensitive) == 0) m_logo = w;
      }
    }
  }
  if (!m_picture) m_picture = GetSelectPanel();
  // Until a button is chosen the editor's place is left out, so the button list sits level with the picture.
  m_keySetHost = FindChildControl("device_key_function_switch");
  if (m_keySetHost) m_keySetHost->hide();
  if (auto* list = qobject_cast<QListWidget*>(FindChildControl("device_setkeyinfo_list"))) {
    // A row picks its button as a click on the picture does, through the same notification.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row i clicks key button i, so the picture's own click handling selects it; rows beyond the
    // buttons do nothing.
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
      const int row = list->row(item);
      const auto& buttons = GetKeyButtons();
      if (row >= 0 && row < static_cast<int>(buttons.size()))
        if (auto* b = qobject_cast<QAbstractButton*>(buttons[static_cast<size_t>(row)].data())) b->click();
    });
  }
  m_shootEditor = qobject_cast<CShootControlUI*>(FindChildControl(CShootControlUI::kItemName));
  if (m_shootEditor) {
    QString why;
    // On a failed build only a warning is logged; GetShootEditor hands the editor out only while
    // IsUsable holds.
    if (m_shootEditor->Build(&why))
      m_shootEditor->SetFolders(GetProfileFolder(), QString::fromStdString(platform::Folders::DefaultDataFolder()));
    else
      qCWarning(lcMouse) << "recoil editor not usable:" << why;
  }
  LoadLists();
  // Lists are loaded before the first sub-page is shown.
  SelectSubPage(0);
}

void CQuorantMouseDevice::SelectSubPage(int n) {
  auto* tabs = qobject_cast<QStackedWidget*>(FindChildControl(QString::fromLatin1(kTabLayout)));
  if (tabs) {
    // An index outside the stack falls back to sub-page 0. Without the stack, the index is stored
    // unchecked.
    if (n < 0 || n >= tabs->count()) n = 0;
    tabs->setCurrentIndex(n);
  }
  m_subPage = n;
  if (auto* options = FindChildControl(QString::fromLatin1(kOptionLayout))) {
    for (auto* option : options->findChildren<QAbstractButton*>()) {
      const ui::ControlName split = ui::ControlName::Split(option->objectName());
      if (split.prefix != QLatin1String(kOptionPrefix)) continue;
      // The option whose number equals n is checked and all others are cleared.
      ui::OptionGroup::SetChecked(option, split.index == n);
    }
  }
}

// Tabs 1 to 3 map straight to sub-pages, and anything else maps to sub-page 0, which
// GetFunctionTab reports as 4. So SelectFunctionTab(4) and SelectFunctionTab(7) both read back as
// 4.
void CQuorantMouseDevice::SelectFunctionTab(int n) { SelectSubPage(n >= 1 && n <= 3 ? n : 0); }

int CQuorantMouseDevice::GetFunctionTab() const { return m_subPage == 0 ? 4 : m_subPage; }

// ---- connection --------------------------------------------------------------

void CQuorantMouseDevice::Connect() {
  LoadProfileIntoPage(1);
  // Shared by the job and its completion through a shared_ptr, so it lives until both have run.
  struct Outcome {
    int setup = 0;
    MouseSetup setupRead;
    int block = 0;
    MouseSettingsBlock::ReadOutcome read;
  };
  auto out = std::make_shared<Outcome>();
  RunCommand(
      nullptr,
      [this, out, codes = m_effectCodes, light = GetLightInfo(), stage = m_stage](const platform::Event&) {
        CommandLink& link = GetCommandLink();
        // Through the receiver a mouse that is not linked is skipped silently.
        const int linked = link.CheckLink();
        if (linked != CommandLink::kSuccess) return linked;
        out->setup = m_setup.Read(link);
        out->setupRead = m_setup;
        // A refused button table leaves the rest of the mouse usable: its DPI and lighting still are.
        if (out->setup != CommandLink::kSuccess && out->setup != MouseSetup::kTableRefused) return out->setup;
        // The block of the active profile is the mirror every later write starts from.
        out->block = m_block.Read(link, codes, light, stage, &out->read);
        // The job's result is the setup result; the block's result travels in out->block.
        return out->setup;
      },
      [this, out](int result) {
        qCDebug(lcMouse) << "connected" << result << "setup" << out->setup << "block" << out->block;
        // m_setupShown changes only on a usable read, so a failed connection keeps the previous
        // ranges.
        if (out->setup == CommandLink::kSuccess || out->setup == MouseSetup::kTableRefused) m_setupShown = out->setupRead;
        if (out->setup == MouseSetup::kTableRefused)
          qCWarning(lcMouse) << "the mouse reports" << out->setupRead.Info().Buttons() << "buttons: table not used";
        if (out->block == CommandLink::kSuccess) m_activeDeviceProfile = out->read.profile;
        // The DPI ranges, page refresh and lighting start happen whatever the result.
        MouseDpiPanel(this).SetRanges(m_setupShown.Info());
        RefreshPage(1);
        m_lighting->Start();
      });
}

// -1 keeps the stage the mouse reports.
void CQuorantMouseDevice::Reload() { ReadBack(-1); }

void CQuorantMouseDevice::ReadBack(int stageOverride) {
  auto out = std::make_shared<MouseSettingsBlock::ReadOutcome>();
  RunCommand(
      nullptr,
      [this, out, codes = m_effectCodes, light = GetLightInfo(), stage = m_stage](const platform::Event&) {
        return m_block.Read(GetCommandLink(), codes, light, stage, out.get());
      },
      [this, out, stageOverride](int result) {
        // Only a successful read is applied; the page is refreshed either way.
        if (result == CommandLink::kSuccess) ApplyReadBack(*out, stageOverride);
        RefreshPage(1);
      });
}

void CQuorantMouseDevice::ApplyReadBack(const MouseSettingsBlock::ReadOutcome& out, int stageOverride) {
  m_activeDeviceProfile = out.profile;
  // SetLightEffect also stores the info in the profile, so the light read back becomes part of the
  // saved profile.
  SetLightEffect(out.light);
  m_lighting->Apply(out.light, m_profile.GetCustomEffect());
  // A stage passed from a notification takes precedence over the one read from the block.
  m_stage = stageOverride >= 0 ? stageOverride : out.stage;
  m_profile.SetActiveStage(m_stage);
  SaveProfile();
}

// ---- profile ---------------------------------------------------------------

void CQuorantMouseDevice::LoadProfile() {
  const std::string folder = GetProfileFolder().toStdString();
  m_profilePath = profiles::ProfileFolders::FileInFolder(folder, GetActiveProfileId().toStdString(), kProfileExtension);
  // Kept so LoadLists and ApplyLightSettings use the same light config file the profile points to.
  m_lightConfigPath = folder + GetLightName().toStdString() + ".config";
  m_profile.SetProfilePath(m_profilePath);
  m_profile.SetDefaultPath(GetDefaultProfilePath().toStdString());
  m_profile.SetLightConfigPath(m_lightConfigPath);
}

void CQuorantMouseDevice::SaveProfile() {
  if (m_profilePath.empty()) return;
  if (!m_profile.Save()) qCWarning(lcMouse) << "profile not saved" << m_profilePath.c_str();
}

int CQuorantMouseDevice::LoadProfileIntoPage(int) {
  LoadProfile();
  if (!m_profilePath.empty()) m_profile.Load(m_profilePath);
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_stages = m_profile.GetDpiStages();
  // The profile may hold more or fewer stages than kStages: resizing drops extras and
  // default-constructs missing ones.
  m_stages.resize(kStages);
  m_stage = MouseSettingsBlock::CheckedIndex(m_profile.GetActiveStage());
  m_system = m_profile.GetMouseSystem();
  // The flag is ignored and the result is always 1.
  return 1;
}

void CQuorantMouseDevice::ResetToDefaultProfile() {
  // Unlike LoadProfileIntoPage, paths are not rebuilt. The default is saved to the current profile
  // path, and with no path yet nothing is written.
  m_profile.Load(GetDefaultProfilePath().toStdString());
  m_keyList = m_profile.GetKeyList();
  ApplyLightSettings();
  m_stages = m_profile.GetDpiStages();
  m_stages.resize(kStages);
  m_stage = MouseSettingsBlock::CheckedIndex(m_profile.GetActiveStage());
  m_system = m_profile.GetMouseSystem();
  SaveProfile();
  RefreshPage(1);
}

void CQuorantMouseDevice::ApplyLightSettings() {
  // The base setter keeps the profile from being rewritten with its own light info, and the custom
  // effect is read before the lighting gets it.
  CQuorantUSBDevice::SetLightEffect(m_profile.GetLightInfo());
  m_profile.LoadLightConfig(m_lightConfigPath);
  m_lighting->Apply(GetLightInfo(), m_profile.GetCustomEffect());
}

void CQuorantMouseDevice::SetLightEffect(const device::LightInfo& info) {
  CQuorantUSBDevice::SetLightEffect(info);
  m_profile.SetLightInfo(info);
  m_lighting->Apply(info, m_profile.GetCustomEffect());
}

void CQuorantMouseDevice::LoadLists() {
  const QString folder = GetProfileFolder();
  profiles::CJsonFile json;
  const Json::Value macros = json.ReadJson((folder + editors::MacroFiles::kListFile).toStdString());
  m_macroNames.clear();
  // A malformed entry becomes an empty name, so each macro's position in the list stays its index.
  if (macros.isObject() && macros["MacroInfo"].isArray()) {
    for (const Json::Value& m : macros["MacroInfo"])
      m_macroNames << (m.isObject() && m["MacroName"].isString() ? QString::fromStdString(m["MacroName"].asString())
                                                                 : QString());
  }
  // The shipped effect lists change only when Load succeeds; otherwise the earlier ones stay.
  if (ShippedEffects shipped; shipped.Load(GetKindNumber())) {
    m_effectNames = std::move(shipped.names);
    m_effectVisible = std::move(shipped.visible);
    m_effectCodes = std::move(shipped.codes);
  }
  // Custom names come from the remembered light config path, or from the folder path when
  // LoadProfile has not run. They change only when that file holds a JSON object.
  const Json::Value custom = json.ReadJson(
      m_lightConfigPath.empty() ? (folder + GetLightName() + ".config").toStdString() : m_lightConfigPath);
  if (custom.isObject()) {
    m_customLightNames.clear();
    for (const auto& name : profiles::LightNameTable::CustomLightNames(custom, GetKindNumber()))
      m_customLightNames << QString::fromStdString(name);
  }
}

// ---- page refresh --------------------------------------------------------------

void CQuorantMouseDevice::RefreshPage(int) {
  // Lists are reloaded on each refresh so that macros and custom lights made elsewhere appear.
  LoadLists();
  RefreshKeyList();
  ShowLightEditor(m_effectNames, m_effectVisible);
  ShowLightTooltip();
  const MouseDpiPanel panel(this);
  panel.ShowStages(m_stages, m_stage, m_setupShown.Info());
  panel.ShowSystem(m_system);
  qCDebug(lcMouse).nospace() << "page refreshed: profile " << m_activeDeviceProfile << " stage " << m_stage
                             << " polling " << m_system.ReportStage;
}

void CQuorantMouseDevice::ShowLightTooltip() {
  if (!m_logo) return;
  const int effect = GetLightInfo().SelectItem;
  QString name;
  // Selections below kBuiltInEffects are shipped effects named through text ids. Higher ones index
  // the custom names, so kBuiltInEffects + 2 shows the third custom name. An index without a name
  // leaves that part of the tooltip empty.
  if (effect < MouseSettingsBlock::kBuiltInEffects && effect < m_effectNames.size())
    name = ui::ResourceManager::Instance().GetText(m_effectNames[effect]);
  else if (effect >= MouseSettingsBlock::kBuiltInEffects &&
           effect - MouseSettingsBlock::kBuiltInEffects < m_customLightNames.size())
    name = m_customLightNames[effect - MouseSettingsBlock::kBuiltInEffects];
  m_logo->setProperty("tiptitle", QStringLiteral("Logo"));
  m_logo->setToolTip(Text("Light_Set") + "\n" + Text("Overall_Light_Set") + name);
}

void CQuorantMouseDevice::RefreshKeyList() {
  // Ties the factory names to the key count, since kFactoryNames[i] is read for every key up to
  // kKeys.
  static_assert(std::size(kFactoryNames) == kKeys);
  auto* list = qobject_cast<QListWidget*>(FindChildControl("device_setkeyinfo_list"));
  const auto& buttons = GetKeyButtons();
  // Keys beyond the profile's key list are left untouched.
  const size_t n = std::min<size_t>(kKeys, m_keyList.size());
  for (size_t i = 0; i < n; ++i) {
    const profiles::KeyCode code = m_keyList[i].Current();
    QString assignment;
    // Types 0x11 and 0x12 pick one of two swing texts by bit 0x80 of param2; for example, type
    // 0x11 with param2 0x85 shows the right swing text. A keyboard key with both parameters zero
    // shows the close text.
    if (code.type == 0x11)
      assignment = Text(code.param2 & 0x80 ? "mouse_key_right_Swing" : "mouse_key_left_Swing");
    else if (code.type == 0x12)
      assignment = Text(code.param2 & 0x80 ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    else if (code.type == 0x14)
      assignment = Text("mouse_key_fire_key");
    else if (code == profiles::KeyCode{profiles::KeyCode::kKeyboardKey, 0, 0})
      assignment = Text("close_text");
    else
      assignment = MouseFunctionName(code);
    const QString title = Text(kFactoryNames[i]);
    if (i < buttons.size() && buttons[i]) {
      buttons[i]->setProperty("tiptitle", title);
      buttons[i]->setToolTip(title + "\n" + assignment);
    }
    if (!list) continue;
    while (list->count() <= static_cast<int>(i)) list->addItem(QString());
    list->item(static_cast<int>(i))->setText(title + QStringLiteral("  \u2192  ") + assignment);
  }
}

// ---- page controls -------------------------------------------------------------

void CQuorantMouseDevice::OnPageControl(const QString& type, const QString& name, int value) {
  const ui::ControlName split = ui::ControlName::Split(name);
  auto prefixIs = [&split](const char* p) { return split.prefix.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
  const MouseDpiPanel panel(this);
  const int n = split.index;
  // Stage-bound controls are honoured only for indices 0 to kStages - 1.
  const bool stage = n >= 0 && n < kStages;
  // The names of the older skins carry a "tavir_" in front.
  QString base = split.prefix;
  // The prefix is stripped only for the slider and edit tests, so "tavir_" plus the slider prefix
  // and 2 acts as stage 2's slider. The other prefixes are compared as they arrive.
  if (base.startsWith(QLatin1String("tavir_"), Qt::CaseInsensitive)) base = base.mid(6);
  auto baseIs = [&base](const char* p) { return base.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
  if (baseIs(MouseDpiPanel::kSliderPrefix) && stage) {
    if (Is(type, "movevaluechanged")) {
      // Dragging shows the value only; the mouse gets it when the slider is let go.
      panel.ShowDragged(n, value, m_setupShown.Info());
      return;
    }
    // Any other event type commits the slider's level.
    SetStageLevel(n, panel.SliderLevel(n));
  } else if (baseIs(MouseDpiPanel::kEditPrefix) && stage) {
    // Edits ignore drag events and commit their parsed level on any other event.
    if (Is(type, "movevaluechanged")) return;
    SetStageLevel(n, panel.EditLevel(n, m_setupShown.Info()));
  } else if (prefixIs(MouseDpiPanel::kEnablePrefix) && stage) {
    EnableStage(n, panel.IsChecked(name));
  } else if (prefixIs(MouseDpiPanel::kSelectPrefix) && stage) {
    // Unchecking the current stage is undone: the page shows it selected again with its stored
    // level.
    if (panel.IsChecked(name)) SetCurrentStage(n);
    else if (n == m_stage) panel.ShowStage(n, m_stages[size_t(n)].StageDPIX, true, m_setupShown.Info());
  } else if (prefixIs(MouseDpiPanel::kPollingPrefix)) {
    // Polling and sub-page options act only when checked; SetPolling and SelectSubPage handle
    // out-of-range numbers.
    if (panel.IsChecked(name)) SetPolling(n);
  } else if (prefixIs(kOptionPrefix)) {
    if (panel.IsChecked(name)) SelectSubPage(n);
  } else {
    // Pointer values are kept in the profile only: not sent to the mouse, not applied to the system.
    if (Is(name, MouseDpiPanel::kPointerSpeed))
      m_system.MouseSpeed = static_cast<uint16_t>(panel.SliderValue(MouseDpiPanel::kPointerSpeed));
    else if (Is(name, MouseDpiPanel::kScrollSpeed))
      m_system.WheelScorlllinse = static_cast<uint16_t>(panel.SliderValue(MouseDpiPanel::kScrollSpeed));
    else if (Is(name, MouseDpiPanel::kDoubleClick))
      m_system.DoubleClickTime = static_cast<uint16_t>(panel.SliderValue(MouseDpiPanel::kDoubleClick));
    else if (Is(name, MouseDpiPanel::kPointerPrecision))
      m_system.PointerPrecision = panel.IsChecked(name) ? 1 : 0;
    else if (Is(name, MouseDpiPanel::kScrollPage))
      m_system.ScorllPage = panel.IsChecked(name) ? 1 : 0;
    else
      return;
    // Only the five pointer controls reach this save; other names change and save nothing.
    m_profile.SetMouseSystem(m_system);
    SaveProfile();
    qCDebug(lcMouse) << "pointer values saved";
  }
}

void CQuorantMouseDevice::SetStageLevel(int stage, int level) {
  if (stage < 0 || stage >= kStages) return;
  // The upper bound is kept at 0 or above so std::clamp always gets low <= high. With MaxLevel 99,
  // a level of 120 becomes 99.
  level = std::clamp(level, 0, std::max(0, m_setupShown.Info().MaxLevel()));
  MouseDpiPanel(this).ShowStage(stage, level, stage == m_stage, m_setupShown.Info());
  // X and Y always get the same level.
  m_stages[size_t(stage)].StageDPIX = static_cast<uint16_t>(level);
  m_stages[size_t(stage)].StageDPIY = static_cast<uint16_t>(level);
  CommitStages(FindChildControl(ui::ControlName::Make(MouseDpiPanel::kSliderPrefix, stage)));
}

void CQuorantMouseDevice::EnableStage(int stage, bool on) {
  if (stage < 0 || stage >= kStages) return;
  int enabled = 0;
  // Example: with stages 0 and 3 on and 0 current, switching 3 off is allowed, but switching 0 off
  // is not. Once only one stage is on, it cannot be switched off.
  for (const auto& s : m_stages) enabled += s.StageActive != 0;
  // The current stage and the last enabled one stay on; the page shows them so.
  if (!on && (stage == m_stage || (enabled <= 1 && m_stages[size_t(stage)].StageActive))) {
    // The refused change is undone on the page only; nothing is saved or sent.
    MouseDpiPanel(this).EnableStage(stage, true);
    return;
  }
  m_stages[size_t(stage)].StageActive = on ? 1 : 0;
  MouseDpiPanel(this).EnableStage(stage, on);
  CommitStages(FindChildControl(ui::ControlName::Make(MouseDpiPanel::kEnablePrefix, stage)));
}

void CQuorantMouseDevice::SetCurrentStage(int stage) {
  if (stage < 0 || stage >= kStages) return;
  m_stage = stage;
  // A stage chosen as current is on.
  m_stages[size_t(stage)].StageActive = 1;
  m_profile.SetActiveStage(stage);
  // Every stage is redrawn, since the selection moves.
  MouseDpiPanel(this).ShowStages(m_stages, m_stage, m_setupShown.Info());
  CommitStages(FindChildControl(ui::ControlName::Make(MouseDpiPanel::kSelectPrefix, stage)));
}

int CQuorantMouseDevice::GetStageColour(int stage) const {
  if (stage < 0 || stage >= kStages) return -1;
  const auto& s = m_stages[size_t(stage)];
  // Packed as 0xRRGGBB: R 0x12, G 0x34, B 0x56 gives 0x123456. -1 marks a bad index.
  return s.StageColorR << 16 | s.StageColorG << 8 | s.StageColorB;
}

void CQuorantMouseDevice::SetStageColour(int stage, uint32_t rgb) {
  if (stage < 0 || stage >= kStages) return;
  auto& s = m_stages[size_t(stage)];
  // Only the low 24 bits are used; the top byte of rgb is dropped.
  s.StageColorR = static_cast<uint8_t>(rgb >> 16);
  s.StageColorG = static_cast<uint8_t>(rgb >> 8);
  s.StageColorB = static_cast<uint8_t>(rgb);
  MouseDpiPanel(this).ShowColour(stage, s.StageColorR, s.StageColorG, s.StageColorB);
  CommitStages(FindChildControl(ui::ControlName::Make(MouseDpiPanel::kColourPrefix, stage)));
}

void CQuorantMouseDevice::SetPolling(int index) {
  // An unknown polling option falls back to option 0.
  if (index < 0 || index >= MouseDpiPanel::kPollingOptions) index = 0;
  m_system.ReportStage = static_cast<uint16_t>(index);
  MouseDpiPanel(this).ShowPolling(index);
  m_profile.SetMouseSystem(m_system);
  SaveProfile();
  // Polling is saved in the profile and sent as part of the settings block.
  SubmitSettingsUpload(FindChildControl(ui::ControlName::Make(MouseDpiPanel::kPollingPrefix, index)), {});
}

void CQuorantMouseDevice::CommitStages(QWidget* origin) {
  // Every stage change ends here: the stages, the active stage and the save come first, then the
  // upload.
  m_profile.SetDpiStages(m_stages);
  m_profile.SetActiveStage(m_stage);
  SaveProfile();
  SubmitSettingsUpload(origin, {});
}

// ---- uploads ---------------------------------------------------------------

MouseSettingsBlock::Settings CQuorantMouseDevice::CurrentSettings() const {
  MouseSettingsBlock::Settings s;
  s.light = GetLightInfo();
  s.polling = m_system.ReportStage;
  s.stage = m_stage;
  s.stages = m_stages;
  // Without a primary screen, the screen size keeps the Settings defaults.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    s.screenWidth = static_cast<uint16_t>(screen->size().width());
    s.screenHeight = static_cast<uint16_t>(screen->size().height());
  }
  // Only the first selected correction entry is sent. The profile is reached through const_cast to
  // call GetCorrectInfo from this const method.
  for (const auto& c : const_cast<profiles::CMouseProfiledata&>(m_profile).GetCorrectInfo()) {
    if (!c.CorrectSelect) continue;
    s.correctMinSq = c.CorrectMinSq;
    s.correctPixThresh = c.CorrectPixThresh;
    break;
  }
  return s;
}

int CQuorantMouseDevice::UploadSettings(int, int) {
  // kSuccess means only that the upload was queued; its own result is only logged.
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  SubmitSettingsUpload(nullptr, {});
  return CommandLink::kSuccess;
}

void CQuorantMouseDevice::UploadSettingsThen(int, int, std::function<void(int)> then) {
  if (!GetCommandLink().IsOpened()) {
    // then gets kNoAnswer here, or the job's result once it has run.
    if (then) then(CommandLink::kNoAnswer);
    return;
  }
  SubmitSettingsUpload(nullptr, std::move(then));
}

void CQuorantMouseDevice::SubmitSettingsUpload(QWidget* origin, std::function<void(int)> then) {
  if (!GetCommandLink().IsOpened()) return;
  // Counts each submission, whether or not a newer one replaces it.
  ++m_settingsUploads;
  // Each upload carries the whole block, so a queued one is simply replaced by the newer one.
  RunCommand(
      origin,
      [this, s = CurrentSettings(), codes = m_effectCodes](const platform::Event&) {
        CommandLink& link = GetCommandLink();
        const int linked = link.CheckLink();
        if (linked != CommandLink::kSuccess) return linked;
        // Without a mirror (the read at connection failed) the block is read first.
        if (!m_block.HasMirror()) {
          const int read = m_block.Read(link, codes, s.light, s.stage, nullptr);
          if (read != CommandLink::kSuccess) return read;
        }
        // The block is written to the profile the mirror came from.
        return m_block.Upload(link, m_block.MirrorProfile(), s, codes);
      },
      [then = std::move(then)](int result) {
        qCDebug(lcMouse) << "settings written" << result;
        if (then) then(result);
      },
      "settings");
}

std::vector<editors::KeyBinding> CQuorantMouseDevice::Bindings() const {
  std::vector<editors::KeyBinding> out;
  // Built from m_keyListCopy, the snapshot UploadCurrentKeys takes, not from the live key list.
  for (const auto& a : m_keyListCopy) out.push_back({a.Current(), a.Default()});
  return out;
}

std::vector<int> CQuorantMouseDevice::ListMacros() {
  const auto guids = editors::MacroFiles::ReadGuids(GetProfileFolder());
  // An unreadable macro list gives no macros.
  if (!guids) return {};
  std::vector<editors::KeyBinding> keys;
  for (const auto& a : m_keyList) keys.push_back({a.Current(), a.Default()});
  return MouseButtonMap::ListMacros(m_setupShown.Map(), keys, static_cast<int>(guids->size()));
}

int CQuorantMouseDevice::UploadKeyTable(int) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  // Checked against the setup last shown on the page; the job checks again against a fresh read.
  if (!m_setupShown.Info().IsTableValid()) return MouseSetup::kTableRefused;
  const auto guids = editors::MacroFiles::ReadGuids(GetProfileFolder());
  // Without a readable macro list, the count is 0.
  const int macroCount = guids ? static_cast<int>(guids->size()) : 0;
  const bool bindsMacros = !MouseButtonMap::ListMacros(m_setupShown.Map(), Bindings(), macroCount).empty();
  RunCommand(nullptr, [this, keys = Bindings(), macroCount, bindsMacros](const platform::Event&) {
    // Keys bound to macros wait for an image the mouse took.
    if (bindsMacros && !m_macroImageTaken) return MouseSetup::kTableRefused;
    CommandLink& link = GetCommandLink();
    const int linked = link.CheckLink();
    if (linked != CommandLink::kSuccess) return linked;
    // The button table is rebuilt from the information just read, not from m_setupShown.
    m_setup.ReadInformation(link);
    if (!m_setup.Info().IsTableValid()) return MouseSetup::kTableRefused;
    const std::vector<uint8_t> payload =
        MouseButtonMap::BuildPayload(m_setup.Table(), m_setup.Info().Buttons(), m_setup.Map(), keys, macroCount);
    // An empty payload is refused and nothing is written.
    if (payload.empty()) return MouseSetup::kTableRefused;
    link.SetTableLength(static_cast<int>(payload.size()));
    link.BeginConfiguration();
    const int result = link.WriteKeyTable(0, payload.data());
    link.EndConfiguration();
    qCDebug(lcMouse) << "buttons written" << result;
    return result;
  });
  // Queued, not yet written.
  return CommandLink::kSuccess;
}

int CQuorantMouseDevice::UploadCurrentKeys(int bank) {
  // The snapshot lets Bindings see the key list as it stands at this call.
  m_keyListCopy = m_keyList;
  return UploadKeyTable(bank);
}

int CQuorantMouseDevice::UploadMacros(const std::vector<int>& macros) {
  if (!GetCommandLink().IsOpened()) return CommandLink::kNoAnswer;
  const QString folder = GetProfileFolder();
  const auto guids = editors::MacroFiles::ReadGuids(folder);
  // An unreadable macro list returns 0 with nothing sent.
  if (!guids) return 0;
  auto list = editors::MacroFiles::ReadMacros(folder, *guids, macros);
  // The size is counted in 64 bits and checked against the mouse's memory before anything is sent.
  const int64_t total = editors::MacroBlob::TotalLength(list);
  // A total above 0xFFFF is refused outright; Overflow then checks it against the macro memory of
  // the setup shown.
  if (total > 0xFFFF) return editors::MacroBlob::kNoMemory;
  if (const int over = editors::MacroBlob::Overflow(total, m_setupShown.Info().MacroMemory())) return over;
  RunCommand(nullptr, [this, list = std::move(list)](const platform::Event&) {
    CommandLink& link = GetCommandLink();
    const int linked = link.CheckLink();
    if (linked != CommandLink::kSuccess) {
      // Every failed path clears m_macroImageTaken, so a key table that binds macros is refused
      // until a macro upload succeeds.
      m_macroImageTaken = false;
      return linked;
    }
    m_setup.ReadInformation(link);
    const int64_t size = editors::MacroBlob::TotalLength(list);
    // Checked again against a fresh read of the mouse's macro memory.
    if (editors::MacroBlob::Overflow(size, m_setup.Info().MacroMemory()) != 0) {
      m_macroImageTaken = false;
      return kMacrosTooLarge;
    }
    const std::vector<uint8_t> blob = editors::MacroBlob::Build(list);
    link.BeginConfiguration();
    const int written = link.WriteMacroData(blob.data(), static_cast<int>(blob.size()));
    link.EndConfiguration();
    m_macroImageTaken = written == CommandLink::kSuccess;
    qCDebug(lcMouse) << "macros written" << written << blob.size();
    return written;
  });
  // 0 here means queued; the outcome shows only in m_macroImageTaken and the log.
  return 0;
}

CShootControlUI* CQuorantMouseDevice::GetShootEditor() const {
  return m_shootEditor && m_shootEditor->IsUsable() ? m_shootEditor.data() : nullptr;
}

void CQuorantMouseDevice::UploadRecoil(const RecoilImage::Guns& guns, std::function<void(int)> then) {
  // Counted in 64 bits and checked before anything is sent: the mouse never gets a cut image.
  if (!RecoilImage::Fits(RecoilImage::TotalLength(guns))) {
    if (then) then(kRecoilTooLarge);
    return;
  }
  if (!GetCommandLink().IsOpened()) {
    if (then) then(CommandLink::kNoAnswer);
    return;
  }
  RunCommand(
      nullptr,
      [this, image = RecoilImage::Build(guns)](const platform::Event&) {
        CommandLink& link = GetCommandLink();
        const int linked = link.CheckLink();
        if (linked != CommandLink::kSuccess) return linked;
        const int info = m_setup.ReadInformation(link);
        if (info != CommandLink::kSuccess) return info;
        // Each step stops the job on failure. Once configuration has begun, EndConfiguration runs
        // even if the write failed, and a write error takes precedence over the end result.
        const int begun = link.BeginConfiguration();
        if (begun != CommandLink::kSuccess) return begun;
        const int written = link.WriteData56(image.data(), static_cast<int>(image.size()));
        const int ended = link.EndConfiguration();
        qCDebug(lcMouse) << "recoil written" << written << image.size() << "end" << ended;
        return written != CommandLink::kSuccess ? written : ended;
      },
      [then = std::move(then)](int result) {
        if (then) then(result);
      });
}

bool CQuorantMouseDevice::GetKeyAssignment(int index, uint32_t* current, uint32_t* fallback) const {
  if (index < 0 || index >= static_cast<int>(m_keyList.size())) return false;
  const profiles::KeyAssignment& a = m_keyList[static_cast<size_t>(index)];
  // Either pointer may be null; the codes are handed out in packed form.
  if (current) *current = a.Current().Packed();
  if (fallback) *fallback = a.Default().Packed();
  return true;
}

bool CQuorantMouseDevice::StoreKeyAssignment(int index, uint32_t packed) {
  if (index < 0 || index >= static_cast<int>(m_keyList.size())) return false;
  // The change is saved and shown but not sent; UploadCurrentKeys sends it.
  m_keyList[static_cast<size_t>(index)].SetCurrent(profiles::KeyCode::FromPacked(packed));
  m_profile.SetKeyList(m_keyList);
  SaveProfile();
  RefreshKeyList();
  return true;
}

void CQuorantMouseDevice::SelectKey(int index) {
  CQuorantUSBDevice::SelectKey(index);
  // The macro list may have changed on the macro page since the page was refreshed.
  LoadLists();
  // The editor host hidden in BuildPageContent appears with the first chosen key.
  if (m_keySetHost) m_keySetHost->show();
  if (auto* list = qobject_cast<QListWidget*>(FindChildControl("device_setkeyinfo_list"))) list->setCurrentRow(index);
}

// ---- lighting preview ------------------------------------------------------------

void CQuorantMouseDevice::ShowLedFrame() {
  // The preview runs only while lights are controlled and the page is visible.
  if (!IsLightsControlled() || !isVisible()) return;
  MouseLighting::Leds leds{};
  // With no new snapshot, the page keeps its colours.
  if (!m_lighting->TakeSnapshot(leds, m_previewGeneration)) return;
  device::LedColorList& list = GetLedColors();
  std::copy_n(leds.begin(), std::min(list.size(), leds.size()), list.begin());
  CQuorantUSBDevice::ShowLedFrame();
}

// ---- notifications ------------------------------------------------------------

void CQuorantMouseDevice::OnDeviceNotification(uint16_t code) {
  const MouseNotification n = MouseNotification::Classify(code);
  switch (n.action) {
    case MouseNotification::Action::Reload:
      // The reload is started through the list item after ReloadDelayMs.
      if (device::CDeviceOptionUI* item = GetListItem()) item->StartReload(ReloadDelayMs());
      break;
    case MouseNotification::Action::Reactive:
      m_lighting->TriggerReactive();
      break;
    case MouseNotification::Action::ProfileSwitch:
      // Ignored while the link is closed.
      if (!GetCommandLink().IsOpened()) break;
      m_activeDeviceProfile = n.profile;
      // A negative stage keeps the current one and is passed on, so the read-back takes the
      // block's stage.
      if (n.stage >= 0) m_stage = n.stage;
      // The block of the profile now active becomes the mirror the next write starts from.
      ReadBack(n.stage);
      break;
    case MouseNotification::Action::Ignored:
      break;
  }
}

}  // namespace devices

/*
 * CMainWnd is the main window. The constructor registers the named messages whose ids
 * OnPeerMessage compares against. InitWindow looks up controls and installs the device-failure and
 * overwrite hooks; the window-init notification then runs OnWindowInit, which applies the
 * language, sizes the hidden window and starts discovery. UI notifications and menu commands go
 * through route tables to member handlers. Peer-bus messages carry queries, shell commands and
 * device reports, and tray, timer and system-command messages control hiding, showing and exit.
 * Destruction removes the hooks, then stops workers and device commands.
 */
#include "app/CMainWnd.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/Debug.h"
#include "app/PageControls.h"
#include "app/PeerReport.h"
#include "device/CDeviceOptionUI.h"
#include "device/CQuorantUSBDevice.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "windows/CMsgWnd.h"
#include "platform/Folders.h"
#include "platform/LogWriter.h"
#include "platform/PeerBus.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "ui/FileDialog.h"
#include "ui/MenuWnd.h"
#include "ui/Messenger.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

namespace app {

using ui::LPARAM;
using ui::LRESULT;
using ui::WPARAM;

namespace {
// InitWindow stores these in m_captionButtons in this order.
constexpr const char* kCaptionNames[9] = {"closebtn", "maxbtn",   "restorebtn",   "minbtn", "skinbtn",
                                          "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"};
// This is the size at 96 dpi; FitToMonitor scales it, to 1500x960 at 144 dpi.
constexpr int kBaseWidth = 1000;
constexpr int kBaseHeight = 640;

// The shared font table; every id in one face.
struct FontRow {
  int id;
  int size;
  bool bold;
  bool underline;
};
// ApplyLanguage registers these on each language change; id 50 is the only bold entry.
constexpr FontRow kFonts[] = {{0, 15, false, false}, {1, 14, false, true}, {2, 18, false, false},
                              {3, 30, false, false}, {4, 16, false, false}, {5, 20, false, false},
                              {6, 22, false, false}, {7, 14, false, false}, {8, 12, false, false},
                              {9, 11, false, false}, {10, 10, false, false}, {11, 28, false, false},
                              {50, 18, true, false}};
constexpr int kDefaultFontSize = 14;
constexpr const char kFontFace[] = "DejaVu Sans";
}  // namespace

// OnPeerMessage compares each arriving name's registered id with these, so they must exist before
// any peer message arrives.
CMainWnd::CMainWnd() {
  m_instanceMessage = platform::RegisteredMessages::Register(platform::kProductName);
  for (int i = 0; i < 4; ++i) {
    m_peerMessages[i] = platform::RegisteredMessages::Register(platform::kPeerMessageNames[i]);
    m_gameMessages[i] = platform::RegisteredMessages::Register(platform::kGameMessageNames[i]);
  }
  for (int i = 0; i < 14; ++i) m_hookMessages[i] = platform::RegisteredMessages::Register(platform::kHookMessageNames[i]);
  BuildRegisteredRoutes();
}

CMainWnd::~CMainWnd() {
  // Both hooks capture this. Emptying them first keeps later device failures or file dialogs from
  // reaching a destroyed window.
  device::CQuorantUSBDevice::SetFailureReporter({});
  ui::FileDialog::SetOverwriteQuestion({});
  StopWorkers();
  // The resource manager outlives this window; it must not ask it for texts any more.
  ui::ResourceManager::Instance().SetTextQueryInterface(nullptr);
}

void CMainWnd::InitWindow() {
  qCDebug(lcApp) << "InitWindow";
  ui::ResourceManager::Instance().SetTextQueryInterface(this);
  // From here on the UI thread never waits on a device: any command started on it is a fault.
  CommandLink::SetGuardedThread(std::this_thread::get_id());
  // Every device's command failure comes here; ShowCommandFailure shows one dialog at a time.
  device::CQuorantUSBDevice::SetFailureReporter(
      [this](device::CQuorantUSBDevice& d, int result) { ShowCommandFailure(d, result); });
  // Answers given without a user (tests, scripts) replace a file only after the same question a user sees.
  ui::FileDialog::SetOverwriteQuestion(
      [this](const QString&) { return CMsgWnd::Ask(this, QString(), "file_replace_text", m_pm.GetDPI()) == 1; });
  ui::ResourceManager::Instance().LoadLanguage("lan_en.xml");
  // Each index matches kCaptionNames.
  for (int i = 0; i < 9; ++i) m_captionButtons[i] = FindControl(kCaptionNames[i]);
  m_noDeviceLink = FindControl("No_device_Link");
  m_controlLightStatus = FindControl("control_light_status");
  m_settingProgress = FindControl("setting_progress");
  m_deviceSelectLayout = FindControl("device_select_layout");
  m_devicePowerSwitch = FindControl<QStackedWidget>("device_power_switch");
  m_deviceSwitch = FindControl<QStackedWidget>("device_switch");
  InitSkin();
  SetIcon(kTrayIconId);
  // The tray icon is created under kTrayIconId and tagged with ui::msg::kTrayIcon.
  m_tray.CreateTrayIcon(GetHWND(), kTrayIconId, platform::kProductName, ui::msg::kTrayIcon);
  // Monitor changes arrive as the display-change message.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // A geometry change reuses the display-change path through HandleMessage.
    connect(s, &QScreen::geometryChanged, this, [this] { HandleMessage(ui::msg::kDisplayChange, 0, 0); });
  }
}

QWidget* CMainWnd::CreateControl(const QString& tag, QWidget* parent) { return CreatePageControl(tag, parent); }

QString CMainWnd::QueryControlText(const QString&, const QString&) { return {}; }

void CMainWnd::AttachPeerBus(platform::PeerBus* bus) {
  m_peerBus = bus;
  connect(bus, &platform::PeerBus::MessageReceived, this, &CMainWnd::OnPeerMessage);
}

// Four names are handled specially. Any other name must map to a registered id and is then handled
// as a window message.
void CMainWnd::OnPeerMessage(const platform::PeerMessage& message, QLocalSocket* from) {
  if (message.name == QLatin1String("WM_COPYDATA")) {
    // The CopyData lives on this stack frame, so its address is valid only during the synchronous
    // HandleMessage call.
    ui::CopyData data{static_cast<std::intptr_t>(message.dataKind), message.data};
    HandleMessage(ui::msg::kCopyData, 0, reinterpret_cast<LPARAM>(&data));
    return;
  }
  if (message.name == QLatin1String(kQueryMessage)) {
    // A read-only report of what the window shows, for scripts and end-to-end tests.
    if (from && from->state() == QLocalSocket::ConnectedState) {
      platform::PeerMessage answer;
      answer.name = kQueryMessage;
      answer.wParam = 1;
      // The request holds one control name per line, as QueryRunningInstance sends it; empty lines
      // are skipped.
      const QStringList controls = QString::fromUtf8(message.data).split('\n', Qt::SkipEmptyParts);
      answer.data = StateReport(controls).toUtf8();
      from->write(answer.Encode());
    }
    return;
  }
  if (message.name == QLatin1String(kCommandMessage)) {
    if (!from) return;
    std::vector<std::string> words;
    // Each word is followed by '\0', so "profile\0export\0" splits into "profile", "export" and
    // "". The last word is dropped below.
    for (const QByteArray& w : message.data.split('\0')) words.push_back(w.toStdString());
    if (!words.empty() && words.back().empty()) words.pop_back();
    // The outcome may arrive after the peer has disconnected. The guarded pointer becomes null
    // then, and the callback writes nothing.
    QPointer<QLocalSocket> peer = from;
    RunShellCommand(words, [peer](const CommandOutcome& outcome) {
      if (!peer || peer->state() != QLocalSocket::ConnectedState) return;
      platform::PeerMessage answer;
      answer.name = kCommandMessage;
      answer.wParam = outcome.exitCode;
      answer.data = outcome.text.toUtf8();
      peer->write(answer.Encode());
    });
    return;
  }
  // Only names this program registered mean anything here.
  const unsigned id = platform::RegisteredMessages::Find(message.name.toStdString());
  if (id == 0) return;
  if (id == m_peerMessages[3]) {
    // 18: the device report goes back to the peer that asked.
    if (from && from->state() == QLocalSocket::ConnectedState) {
      platform::PeerMessage report;
      report.name = "WM_COPYDATA";
      report.wParam = static_cast<qint64>(GetHWND());
      report.dataKind = 5;
      report.data = BuildPeerDeviceReport();
      from->write(report.Encode());
    }
    return;
  }
  // Other registered ids become window messages carrying the peer's wParam and lParam.
  HandleMessage(id, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam));
}

void CMainWnd::BroadcastPeer(int peer, qint64 wParam, qint64 lParam) {
  if (!m_peerBus) return;
  platform::PeerMessage m;
  // Peer numbers start at 15, so BroadcastPeer(16, ...) sends kPeerMessageNames[1]; the four names
  // cover 15 to 18.
  m.name = platform::kPeerMessageNames[peer - 15];
  m.wParam = wParam;
  m.lParam = lParam;
  m_peerBus->Broadcast(m);
}

// ---- notifications -------------------------------------------------------

void CMainWnd::Notify(ui::Notify& msg) {
  // Every notification except timers is logged.
  if (msg.type != QLatin1String(ui::notify::kTimer)) qCDebug(lcNotify) << msg.type << msg.senderName;
  if (msg.type == QLatin1String(ui::notify::kWindowInit)) {
    OnWindowInit();
  } else if (msg.type == QLatin1String(ui::notify::kWindowSize)) {
    // The first size report of the root after start-up fits the window once.
    if (m_firstShow && !m_firstSizeSeen && msg.sender == m_pm.GetRoot()) {
      m_firstSizeSeen = true;
      // Size reports arrive in the middle of showing; fit once that is over.
      QTimer::singleShot(0, this, [this] {
        if (!IsDestroyed()) FitToMonitor();
      });
    }
  } else if (msg.type == QLatin1String("click_wpremove") || msg.type == QLatin1String("click_wpedit")) {
    // These two clicks stop here, skipping both the route tables and the framework's handling.
    return;
  } else {
    // Other types look up the route table for their type; an empty table leaves only the
    // framework's handling.
    const auto table = Routes(msg.type);
    if (!table.empty()) Dispatch(msg, table);
  }
  // The framework's own handling; closing the main window is the tray's job.
  if (msg.type == QLatin1String(ui::notify::kClick) &&
      msg.senderName.compare("closebtn", Qt::CaseInsensitive) == 0)
    return;
  ui::WindowImplBase::Notify(msg);
}

// Dispatch emits Routed for the matching row even when the row has no handler, then calls the
// member handler with the row's index.
void CMainWnd::Dispatch(ui::Notify& msg, std::span<const Route> table) {
  int index = 0;
  const Route* row = FindRoute(table, msg.senderName, &index);
  if (!row) return;
  emit Routed(msg.type, msg.senderName, row->feature);
  if (row->handler) (this->*row->handler)(msg, index);
}

void CMainWnd::OnCloseBtn(ui::Notify&, int) {
  // Input capture stops before the window leaves for the tray.
  StopInputCapture();
  CloseToTray();
}

void CMainWnd::OnNoDeviceOk(ui::Notify&, int) { hide(); }

void CMainWnd::OnControlLightStatus(ui::Notify&, int) {
  // The peers are told first: lParam 0 when giving up control, 1 when taking it. Then the label
  // and every device follow.
  if (m_lightsControlled) {
    BroadcastPeer(16, 1, 0);
    SetLightsControlled(false);
  } else {
    BroadcastPeer(16, 1, 1);
    SetLightsControlled(true);
  }
}

void CMainWnd::SetLightsControlled(bool controlled) {
  m_lightsControlled = controlled;
  ShowLightsControlled();
  ForEachDevice([controlled](device::CQuorantUSBDevice* d) { d->SetLightsControlled(controlled); });
}

void CMainWnd::ShowLightsControlled() {
  if (m_controlLightStatus)
    ui::ResourceManager::Instance().SetControlTextId(m_controlLightStatus,
                                                     m_lightsControlled ? "control_light_on" : "control_light_off");
  // The text and the checked_state property both follow the flag.
  if (m_controlLightStatus) m_controlLightStatus->setProperty("checked_state", m_lightsControlled);
}

void CMainWnd::OnCaptionButton(ui::Notify& msg, int) {
  const QString& name = msg.senderName;
  if (name.compare("minbtn", Qt::CaseInsensitive) == 0) {
    SendMessage(ui::msg::kSysCommand, ui::msg::kScMinimize);
  } else if (name.compare("maxbtn", Qt::CaseInsensitive) == 0) {
    SendMessage(ui::msg::kSysCommand, ui::msg::kScMaximize);
  } else if (name.compare("restorebtn", Qt::CaseInsensitive) == 0) {
    SendMessage(ui::msg::kSysCommand, ui::msg::kScRestore);
  }
  // "skinbtn" and "setbtn" open windows that arrive with their features.
}

void CMainWnd::OnColorSliderLabel(ui::Notify& msg, int) {
  // The sender's first letter, upper-cased, picks the label. A sender starting with "r" and wParam
  // 128 makes "R_light_label" show "R 128".
  const QChar c = msg.senderName.at(0).toUpper();
  if (auto* label = FindControl<QLabel>(QString(c) + "_light_label"))
    label->setText(QString("%1 %2").arg(c).arg(static_cast<int>(msg.wParam)));
}

void CMainWnd::OnMenuExit(ui::Notify&, int) { ExitProgram(); }

void CMainWnd::OnMenuCommand(const QString& name) {
  int index = 0;
  const Route* row = FindRoute(MenuRoutes(), name, &index);
  if (!row) return;
  emit Routed("menu", name, row->feature);
  // The synthetic notification carries only the type and name; handlers reached from the menu get
  // nothing else.
  ui::Notify msg;
  msg.type = "menu";
  msg.senderName = name;
  if (row->handler) (this->*row->handler)(msg, index);
}

// ---- start-up ------------------------------------------------------------

void CMainWnd::OnWindowInit() {
  // The window is hidden and fitted before discovery starts, so its first showing is at its final
  // size and place.
  BroadcastPeer(16, 1, 1);
  const auto languages = Language::LoadList(Language::DefaultListPath());
  ApplyLanguage(Language::ReadIndex(languages));
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    m_screenWidth = s->geometry().width();
    m_screenHeight = s->geometry().height();
  }
  InitDeviceState();
  hide();
  FitToMonitor();
  // The window shows itself when discovery has finished its first pass.
  StartDiscovery();
  StartSyncLighting();
  // After 100 ms OnTimer fits the window again and starts audio capture.
  SetTimer(kTimerStartup, 100);
  // Setting this flag lets Notify fit the window once on the root's first size report.
  m_firstShow = true;
  LoadAudioStyles();
}

void CMainWnd::ApplyLanguage(int index) {
  // The keyboard layout follows the language the user chose, even when the texts stay.
  keyboard::CQuorantKeyboardDevice::SetLayoutIndex(index);
  // The same index returns here, so fonts and texts are rebuilt only on a real change.
  if (index == m_languageIndex) return;
  m_pm.RemoveAllFonts();
  for (const FontRow& f : kFonts) m_pm.AddFont(f.id, kFontFace, f.size, f.bold, f.underline, false);
  m_pm.SetDefaultFont(kFontFace, kDefaultFontSize, false, false, false);
  m_languageIndex = index;
  const auto list = Language::LoadList(Language::DefaultListPath());
  LanguageEntry entry;
  // A negative or out-of-range index keeps the default entry, with an empty name and no file
  // loaded; its id is stored unless the list is empty.
  if (index >= 0 && index < static_cast<int>(list.size())) entry = list[index];
  auto& rm = ui::ResourceManager::Instance();
  rm.SetLanguage(entry.name);
  if (!entry.file.isEmpty()) rm.LoadLanguage(entry.file);
  rm.ReloadText();
  if (!list.empty()) Language::StoreId(entry.id);
  // Texts set by code follow the new language; the devices are not told anything.
  ShowLightsControlled();
  if (auto* hint = FindControl("no_device_hint")) rm.SetControlText(hint, AccessRuleHint());
  update();
  // Secondary windows are told by message; ones already destroyed are null and skipped.
  for (auto& w : m_secondaryWindows)
    if (w) w->SendMessage(ui::msg::kApplyLanguage, 0, 0);
}

void CMainWnd::FitToMonitor() {
  // A hidden window is sized and centred as it is, so that it first shows in its final place.
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect monitor = s ? s->geometry() : QRect(0, 0, 1024, 768);
  // The thresholds are strict. For example, 1920x1080 gives 144 dpi, scale 1.5 and a 1500x960
  // target, while 1366x768 gives 96 dpi and 1000x640.
  const int dpi = (monitor.width() > 1500 && monitor.height() > 960) ? 144 : 96;
  const double scale = dpi / 96.0;
  const QSize target(qRound(kBaseWidth * scale), qRound(kBaseHeight * scale));
  if (size() == target && m_pm.GetDPI() == dpi) {
    // Already fitted: only the place can have changed.
    CenterWindow();
    return;
  }
  // Every paint manager returns to 96 dpi and the window to its base size first, so each rescale
  // starts from the same base.
  for (ui::PaintManager* pm : ui::PaintManager::All()) pm->SetDPI(96);
  setFixedSize(QSize(kBaseWidth, kBaseHeight));
  for (ui::PaintManager* pm : ui::PaintManager::All()) {
    if (!pm->SetDPI(dpi)) qCDebug(lcApp) << "MAIN_WND DPI SET ERROR";
  }
  setFixedSize(target);
  CenterWindow();
}

void CMainWnd::UpdateNoDeviceLink() {
  // While any device is connected, the current pages stay.
  if (AnyDeviceConnected()) return;
  // "No_device_Link" is the first tab of "device_switch".
  if (m_deviceSwitch) m_deviceSwitch->setCurrentIndex(0);
  if (m_devicePowerSwitch) m_devicePowerSwitch->setCurrentIndex(0);
}

void CMainWnd::AddSecondaryWindow(ui::WindowImplBase* window) {
  // Guarded pointers become null when a window is destroyed on its own, instead of dangling.
  if (window) m_secondaryWindows.emplace_back(window);
}

int CMainWnd::OpenSecondaryWindowCount() const {
  return static_cast<int>(std::count_if(m_secondaryWindows.begin(), m_secondaryWindows.end(),
                                        [](const QPointer<ui::WindowImplBase>& w) { return w && !w->IsDestroyed(); }));
}

void CMainWnd::SetWindowHiddenFlags(bool hidden) {
  // Both device lists, kinds 0 and 1, get the flag.
  for (int kind : {0, 1})
    for (device::CQuorantUSBDevice* d : m_devices[kind]) d->SetWindowHidden(hidden);
}

void CMainWnd::OnDeviceSelect(ui::Notify&, int) { OnDeviceSelectChanged(); }

void CMainWnd::OnDeviceSelectPrevNext(ui::Notify& msg, int) {
  MoveSelection(msg.senderName.compare("device_select_prev", Qt::CaseInsensitive) == 0 ? -1 : 1);
}

void CMainWnd::ShowPermissionHelp() {
  // The help is shown at most once per run; nothing here resets the flag.
  if (m_permissionHelpShown) return;
  m_permissionHelpShown = true;
  CMsgWnd::Ask(this, QString(), AccessRuleText("permission_help_text"), 96, false, CMsgWnd::kButtonConfirm);
}

QString CMainWnd::AccessRuleHint() {
  // Rich text: the lines after the first are commands, never broken inside.
  const QStringList lines = AccessRuleText("no_device_hint").toHtmlEscaped().split('\n');
  QString html = lines.value(0);
  for (qsizetype i = 1; i < lines.size(); ++i) html += "<div style=\"white-space:pre\">" + lines[i] + "</div>";
  return html;
}

QString CMainWnd::AccessRulePath() {
  const std::string folder = platform::Folders::PackagingFolder();
  return QString::fromStdString(folder) + "70-corvane.rules";
}

QString CMainWnd::AccessRuleText(const char* id, const QString& path) {
  // The rule file where this installation keeps it, so the command can be copied as it stands.
  return ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)).arg(path.isNull() ? AccessRulePath() : path);
}

void CMainWnd::ShowCommandFailure(device::CQuorantUSBDevice& d, int result) {
  // Failures that arrive while a dialog is pending are dropped; the flag clears only after the
  // user closes the dialog.
  if (m_commandFailureShown) return;
  m_commandFailureShown = true;
  const auto& rm = ui::ResourceManager::Instance();
  const device::CDeviceOptionUI* item = d.GetListItem();
  const QString name = rm.GetText(item ? item->GetNameTextId() : QStringLiteral("unknow_device_name_text"));
  // An unreachable receiver gets its own text; every other result gets the generic one. Both name
  // the device, or an unknown device when it has no list item.
  const QString text = rm.GetText(result == CommandLink::kReceiverUnreachable ? "device_command_unreachable_text"
                                                                              : "device_command_failed_text")
                           .arg(name);
  // Asked from a fresh turn of the event loop, not from inside the job's completion.
  QTimer::singleShot(0, this, [this, text] {
    CMsgWnd::Ask(this, QString(), text, 96, false, CMsgWnd::kButtonConfirm);
    m_commandFailureShown = false;
  });
}

void CMainWnd::FlashTopmost() {
  // Bring the window above others without keeping it there.
  raise();
  activateWindow();
}

void CMainWnd::RestoreAndRaise() {
  // The pages are reset and the devices told the window is shown before the window is restored and
  // raised.
  UpdateNoDeviceLink();
  SetWindowHiddenFlags(false);
  SendMessage(ui::msg::kSysCommand, ui::msg::kScRestore);
  FlashTopmost();
}

void CMainWnd::CloseSecondaryWindows() {
  for (auto& w : m_secondaryWindows)
    if (w) w->Close(ui::IDCANCEL);
  // Each window is asked to close, then the list is emptied whatever the windows do.
  m_secondaryWindows.clear();
}

void CMainWnd::CloseToTray() {
  CloseSecondaryWindows();
  // With a tray, the window hides and each device is told so. Without one, it only minimizes.
  if (ui::TrayIcon::IsAvailable()) {
    hide();
    SetWindowHiddenFlags(true);
  } else {
    // Without a notification area a hidden window could not be found again.
    SendMessage(ui::msg::kSysCommand, ui::msg::kScMinimize);
  }
  // Every path that takes the window away sets this flag.
  m_previewHidden = true;
  platform::LogWriter::Write("OnLClick>closebtn>isFirst = true");
}

void CMainWnd::ExitProgram() {
  CloseSecondaryWindows();
  // m_exiting is set before Close, so OnSysCommand lets the close through instead of sending it to
  // the tray.
  m_exiting = true;
  Close(ui::IDOK);
}

// ---- window messages -----------------------------------------------------

LRESULT CMainWnd::OnSysCommand(WPARAM wParam, bool& handled) {
  // Default handling goes on unless the close is turned into a move to the tray.
  handled = false;
  // The low four bits are cleared before the command code is compared.
  const WPARAM cmd = wParam & 0xFFF0;
  if (cmd == ui::msg::kScMinimize) {
    m_previewHidden = true;
    platform::LogWriter::Write("OnSysCommand>SC_MINIMIZE>isFirst = true;");
  } else if (cmd == ui::msg::kScClose) {
    // The desktop's close button keeps the program in the tray as "closebtn" does.
    if (!m_exiting && ui::TrayIcon::IsAvailable()) {
      CloseToTray();
      handled = true;
    }
  }
  return 0;
}

void CMainWnd::OnTrayMessage(LPARAM lParam) {
  switch (lParam) {
    // A left click toggles the window. If it is visible and not minimized it hides; otherwise it
    // shows, fits, restores and comes to the front.
    case ui::msg::kLButtonUp:
      UpdateNoDeviceLink();
      CloseSecondaryWindows();
      if (isVisible() && !isMinimized()) {
        hide();
        SetWindowHiddenFlags(true);
      } else {
        show();
        FitToMonitor();
        SendMessage(ui::msg::kSysCommand, ui::msg::kScRestore);
        FlashTopmost();
        update();
        SetWindowHiddenFlags(false);
      }
      break;
    case ui::msg::kRButtonUp:
      // A right click opens the menu through a 10 ms timer rather than directly.
      SetTimer(kTimerTrayMenu, 10);
      break;
    case ui::msg::kLButtonDown:
      m_previewHidden = true;
      platform::LogWriter::Write("uIconMsg == WM_LBUTTONDOWN>isFirst = true;");
      break;
    default:
      break;
  }
}

void CMainWnd::ShowTrayMenu() {
  // Only one tray menu exists at a time.
  if (m_menu) m_menu->Close(ui::IDCANCEL);
  QPoint p = QCursor::pos();
  int align = ui::MenuWnd::kAlignLeft | ui::MenuWnd::kAlignTop;
  // The panel is the part of the screen the desktop keeps for itself.
  QScreen* s = QGuiApplication::screenAt(p) ? QGuiApplication::screenAt(p) : QGuiApplication::primaryScreen();
  if (s) {
    const QRect full = s->geometry();
    const QRect avail = s->availableGeometry();
    const QRect tray = m_tray.Geometry();
    if (avail.top() > full.top()) {  // panel at the top
      p.setY(avail.top() + 1);
      align = ui::MenuWnd::kAlignTop | ui::MenuWnd::kAlignRight;
    } else if (avail.left() > full.left()) {  // at the left
      p.setX(avail.left() + 1);
      align = ui::MenuWnd::kAlignLeft | ui::MenuWnd::kAlignBottom;
    } else if (avail.bottom() < full.bottom()) {  // at the bottom
      // For example, a 1920x1080 screen with a 40-pixel bottom panel has an available bottom of
      // 1039, so the menu anchors at y 1019.
      p.setY(avail.bottom() - 20);
      align = ui::MenuWnd::kAlignRight | ui::MenuWnd::kAlignBottom;
    } else if (avail.right() < full.right()) {  // at the right
      p.setX(avail.right() - 1);
      align = ui::MenuWnd::kAlignRight | ui::MenuWnd::kAlignBottom;
    } else if (!tray.isEmpty() && tray.center().y() > full.center().y()) {
      align = ui::MenuWnd::kAlignRight | ui::MenuWnd::kAlignBottom;
    }
  }
  auto* menu = new ui::MenuWnd(GetHWND(), "menu.xml");
  QString error;
  // On failure the menu is deleted, the reason is logged and nothing shows.
  if (!menu->Init(p, align, &error)) {
    qCWarning(lcApp) << "tray menu:" << error;
    delete menu;
    return;
  }
  m_menu = menu;
}

void CMainWnd::OnTimer(int id) {
  // Every timer is killed on arrival, so each is one-shot. The clock timer re-arms itself every 30
  // seconds.
  KillTimer(id);
  switch (id) {
    case kTimerStartup:
      FitToMonitor();
      update();
      StartAudioCapture();
      break;
    case kTimerClock:
      RefreshKeyboardClock();
      SetTimer(kTimerClock, 30000);
      break;
    case kTimerTrayMenu:
      ShowTrayMenu();
      break;
    case kTimerGameEffect:
      // The game effect is restored only when a device is selected.
      if (device::CQuorantUSBDevice* d = SelectedDevice()) RestoreGameEffect(*d);
      break;
    case kTimerProfile:
      CompletePendingSwitch();
      break;
    default:
      break;
  }
}

void CMainWnd::OnDestroy() {
  StopInputCapture();
  m_tray.DeleteTrayIcon();
  // The exit is posted to a later turn of the event loop, so OnDestroy finishes before qapp.exec
  // returns in RunApplication.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void CMainWnd::StopWorkers() {
  StopAudioCapture();
  // All stop events are set first so the workers wind down together. Each is then joined with a
  // one-second limit; a time-out is logged and the loop goes on.
  for (auto& w : m_workers) w.StopEvent().Set();
  for (int i = 0; i < kWorkerSlots; ++i) {
    if (!m_workers[i].IsRunning()) continue;
    if (!m_workers[i].Stop(1000)) qCDebug(lcApp) << "所有对象处于非激发状态，超时" << i;
  }
  // A device that does not answer must not hold the exit: its I/O is cut short and its worker joined.
  ForEachDevice([](device::CQuorantUSBDevice* d) { d->StopCommands(); });
}

}  // namespace app

/*
 * The page object of one connected device. A command worker runs device jobs off the UI thread:
 * RunCommand submits a work function and a done callback, disables the widgets that started a job
 * while the page is busy, counts failures and reports them. A cable reader and a receiver reader
 * each run on their own worker thread; they read input reports and post notification codes back to
 * the UI thread, guarded by a shared alive flag. BuildPage maps the select panel's key and light
 * controls to slots, and the effect steps fill the colour list that ShowLedFrame pushes into the
 * LED views as properties.
 */
#include "device/CQuorantUSBDevice.h"

#include <QScrollArea>

#include "ui/Messenger.h"

#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantList>
#include <array>
#include <chrono>

#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "device/LedFrame.h"
#include "device/LightEditorProperties.h"
#include "platform/Folders.h"
#include "ui/ControlClass.h"
#include "ui/ControlName.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcDeviceObject, "corvane.device.object", QtWarningMsg)

namespace device {

namespace {
// A read blocks for at most this long, so the reader loop gets back to its stop check at least
// this often.
constexpr int kReaderReadSliceMs = 100;
// How long the reader sleeps between checks while its channel is closed.
constexpr int kReaderIdleMs = 50;
// The interval between the busy indicator's four frames.
constexpr int kBusySpinMs = 120;
// The gap kept between the busy indicator and the page's bottom-right corner.
constexpr int kBusyMargin = 12;
// A turning quarter circle: plain text, so it needs no image and follows the theme's font.
constexpr const char16_t* kBusyFrames[] = {u"\u25D0", u"\u25D3", u"\u25D1", u"\u25D2"};

QString BusyText(int frame) {
  return QString::fromUtf16(kBusyFrames[frame]) + QLatin1Char(' ') +
         ui::ResourceManager::Instance().GetText(QStringLiteral("device_busy_text"));
}

// Steady-clock milliseconds cut to 32 bits, so the value wraps around about every 49.7 days; the
// flash steps take it as their time.
uint32_t TickMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

CQuorantUSBDevice::CQuorantUSBDevice(QWidget* parent) : QWidget(parent) {
  // Busy changes from the worker drive the delayed busy indicator.
  m_commands.SetBusyHandler([this](bool busy) { OnCommandsBusy(busy); });
  // Closing the channels makes a read that waits on the device return at once.
  m_commands.SetCancelIo([this] {
    m_commandLink.CableChannel().Close();
    m_commandLink.ReceiverChannel().Close();
  });
}

// The alive flag is cleared first, so reader calls already queued on the UI thread do nothing.
// Then the worker is stopped, then both readers, and only then are the command channels closed.
CQuorantUSBDevice::~CQuorantUSBDevice() {
  *m_alive = false;
  StopCommands();
  CloseConsumerReader(false);
  CloseConsumerReader(true);
  m_commandLink.SetOpened(false);
  m_commandLink.CableChannel().Close();
  m_commandLink.ReceiverChannel().Close();
  // Only the manager we registered with, while it lives: when the window goes first, its
  // manager is gone and the widget tree above this page is already half destroyed.
  if (m_listening && m_paintManager) m_paintManager->RemoveNotifier(this);
}

void CQuorantUSBDevice::Notify(ui::Notify& msg) {
  // Pages share control names, so membership is by ancestry, not by name.
  QWidget* sender = msg.sender;
  // A null sender, or a control on another device's page, is dropped here.
  if (!sender || (sender != this && !isAncestorOf(sender))) return;
  qCDebug(lcDeviceObject) << "测试成功   、n" << msg.type << msg.senderName;
  NotifyPump(msg);
}

// Registers at most once and keeps the manager, so the destructor removes this object from that
// same manager.
void CQuorantUSBDevice::ListenToPaintManager() {
  ui::PaintManager* pm = GetPaintManager();
  if (!pm || m_listening) return;
  pm->AddNotifier(this);
  m_paintManager = pm;
  m_listening = true;
}

ui::PaintManager* CQuorantUSBDevice::GetPaintManager() const {
  // Before registration, or when the manager is unset, it falls back to the manager found from the
  // widget tree.
  if (m_paintManager) return m_paintManager;
  return ui::PaintManager::FromWidget(this);
}

void CQuorantUSBDevice::AttachIdentity(const InterfaceRecord& record) {
  m_identity = record;
  m_type = record.type;
  m_role = record.role;
  // SetPowerWidget passes the same type and index, so the power widget gets the owner whichever of
  // the two calls comes first.
  if (m_powerWidget) m_powerWidget->SetOwner(m_type, m_kindIndex);
}

void CQuorantUSBDevice::SetListItem(CDeviceOptionUI* item) { m_listItem = item; }

void CQuorantUSBDevice::SetPaintManager(ui::PaintManager* pm) { m_paintManager = pm; }

CDeviceOptionUI* CQuorantUSBDevice::GetListItem() const { return m_listItem; }

void CQuorantUSBDevice::SetPowerWidget(CMpDevicePowerUI* power) {
  m_powerWidget = power;
  if (power) {
    power->SetWirelessCapable(m_wirelessCapable);
    power->SetOwner(m_type, m_kindIndex);
  }
}

CMpDevicePowerUI* CQuorantUSBDevice::GetPowerWidget() const { return m_powerWidget; }

QWidget* CQuorantUSBDevice::FindChildControl(const QString& name) const {
  return ui::PaintManager::FindSubControlByName(this, name);
}

QWidget* CQuorantUSBDevice::GetSelectPanel() {
  // The first descendant whose class is "SelectPanel" is kept. If none is found, the next call
  // searches again.
  if (!m_selectPanel) {
    for (QWidget* w : findChildren<QWidget*>()) {
      if (ui::ClassOf(w) == QLatin1String("SelectPanel")) {
        m_selectPanel = w;
        break;
      }
    }
  }
  return m_selectPanel;
}

QWidget* CQuorantUSBDevice::AttachLightControl(const QString& hostName) {
  // An editor already attached, or one found under the name "LightControlItem", is returned as it
  // is and nothing new is built.
  if (GetLightControl()) return m_lightControl;
  QWidget* host = FindChildControl(hostName);
  // Returns null when the host is missing or the layout file fails to build, and the build error
  // is logged.
  if (!host) return nullptr;
  ui::DialogBuilder builder;
  QString why;
  QWidget* editor = builder.Create(QString::fromLatin1(light_editor::kLayoutFile), host, &why);
  if (!editor) {
    qCWarning(lcDeviceObject) << "no lighting editor:" << why;
    return nullptr;
  }
  // A host without a layout gets a zero-margin vertical box, so that the scroll area can be added
  // below.
  if (!host->layout()) {
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
  }
  // The music panel makes the editor taller than the room below the key map:
  // it scrolls rather than being cut.
  auto* scroll = new QScrollArea(host);
  scroll->setObjectName(QStringLiteral("light_editor_scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(editor);
  editor->setAutoFillBackground(false);  // setWidget turns it on; the page's skin shows through as before
  host->layout()->addWidget(scroll);
  // The editor learns the device type as a property, which ShowLightEditor sets again on each
  // call.
  editor->setProperty(light_editor::kDeviceKind, m_type);
  m_lightControl = editor;
  return editor;
}

// Everything reaches the editor as dynamic properties: the visibility flags as a list of bools,
// the LightInfo record as its raw bytes in memory order, one byte per list element, and the audio
// record as three words. Nothing happens when there is no editor.
void CQuorantUSBDevice::ShowLightEditor(const QStringList& modeNames, const std::vector<bool>& visible) {
  QWidget* editor = GetLightControl();
  if (!editor) return;
  editor->setProperty(light_editor::kDeviceKind, m_type);
  QVariantList flags;
  for (bool v : visible) flags << v;
  editor->setProperty(light_editor::kModesVisible, flags);
  editor->setProperty(light_editor::kModeNames, modeNames);
  const LightInfo info = GetLightInfo();
  const auto* raw = reinterpret_cast<const uint8_t*>(&info);
  QVariantList bytes;
  for (size_t i = 0; i < sizeof info; ++i) bytes << raw[i];
  editor->setProperty(light_editor::kLightInfo, bytes);
  editor->setProperty(light_editor::kAudioLightInfo,
                      QVariantList{m_audioLight.words[0], m_audioLight.words[1], m_audioLight.words[2]});
}

// The power display's status (0x1A, six bytes), read on the command worker.
void CQuorantUSBDevice::ReadStatus() {
  CommandLink& link = GetCommandLink();
  // Status is not polled while the link is closed or while the window is hidden, and only
  // wireless-capable devices can be marked hidden.
  if (!link.IsOpened() || IsWindowHidden()) return;
  // One buffer is shared by the work and the done callback: the worker fills it and the done
  // callback reads it.
  auto status = std::make_shared<std::array<uint8_t, kStatusBytes>>();
  RunCommand(
      nullptr,
      [this, status](const platform::Event&) {
        CommandLink& l = GetCommandLink();
        // On the cable the check passes without a command.
        const int linked = l.CheckLink();
        // A failed link check ends the job early; its result reaches the done callback, which then
        // shows nothing.
        if (linked != CommandLink::kSuccess) return linked;
        const int result = l.ReadStatusBytes(0, status->data(), kStatusBytes);
        (*status)[3] = l.IsReceiverMode() ? 1 : 0;
        return result;
      },
      [this, status](int result) {
        // On failure the power display keeps the last status it showed.
        if (result != CommandLink::kSuccess) return;
        if (CMpDevicePowerUI* power = GetPowerWidget()) power->ShowStatus(status->data(), kStatusBytes);
        // Byte 4 of the status goes to the main window as the message's parameter.
        if (const ui::HWND main = GetMainWindow()) ui::Messenger::Send(main, kPowerStatusMessage, (*status)[4]);
      },
      "status");
}

QWidget* CQuorantUSBDevice::GetLightControl() {
  // The result is kept only when found; a null result means the next call searches again.
  if (!m_lightControl) m_lightControl = FindChildControl("LightControlItem");
  return m_lightControl;
}

QStackedWidget* CQuorantUSBDevice::GetFunctionSwitch() {
  if (!m_functionSwitch) m_functionSwitch = qobject_cast<QStackedWidget*>(FindChildControl("device_function_switch"));
  return m_functionSwitch;
}

QStackedWidget* CQuorantUSBDevice::GetKeyFunctionSwitch() {
  if (!m_keyFunctionSwitch)
    m_keyFunctionSwitch = qobject_cast<QStackedWidget*>(FindChildControl("device_key_function_switch"));
  return m_keyFunctionSwitch;
}

void CQuorantUSBDevice::SetWirelessCapable(bool capable) {
  m_wirelessCapable = capable;
  if (m_powerWidget) m_powerWidget->SetWirelessCapable(capable);
}

void CQuorantUSBDevice::SetWindowHidden(bool hidden) {
  // For a device that is not wireless-capable, this call changes nothing, so its status reads are
  // never skipped by it.
  if (m_wirelessCapable) m_windowHidden = hidden;
}

void CQuorantUSBDevice::SetKeyCount(int count) {
  // A negative count becomes 0. The slots are reset to null, so BuildPage has to run afterwards to
  // fill them.
  m_keyCount = std::max(0, count);
  m_keyButtons.assign(static_cast<size_t>(m_keyCount), nullptr);
}

void CQuorantUSBDevice::SetLedCount(int count) {
  // The views, colours and records are resized together under the light lock, so one index means
  // the same LED in all three.
  std::lock_guard lock(m_lightLock);
  m_ledCount = std::max(0, count);
  m_ledViews.assign(static_cast<size_t>(m_ledCount), nullptr);
  m_ledColors.assign(static_cast<size_t>(m_ledCount), LedColor{});
  m_ledRecords.assign(static_cast<size_t>(m_ledCount), LedRecord{});
}

void CQuorantUSBDevice::SetLedEntry(int index, uint32_t packed) { device::SetLedEntry(m_ledColors, index, packed); }

uint32_t CQuorantUSBDevice::GetLedEntry(int index) const { return device::GetLedEntry(m_ledColors, index); }

void CQuorantUSBDevice::SetLightsControlled(bool controlled) {
  m_lightsControlled = controlled;
  // Only keyboards send the resume command when control is taken. The job has no origin and no
  // done callback, so a failure is counted but not reported.
  if (controlled && m_type == kTypeKeyboard)
    RunCommand(nullptr, [this](const platform::Event&) { return m_commandLink.ResumeLightingControl(); });
}

// ---- command worker ----------------------------------------------------------

void CQuorantUSBDevice::RunCommand(QWidget* origin, CommandWorker::Work work, CommandWorker::Done done,
                                   const std::string& key) {
  // The origin is kept as a weak pointer; it is disabled while the page is busy and enabled again
  // when the worker goes idle.
  if (origin) m_busyOrigins.emplace_back(origin);
  m_commands.Submit(
      std::move(work),
      [this, told = origin != nullptr, done = std::move(done)](int result) {
        // The job's own callback runs first; failure counting and reporting come after it.
        if (done) done(result);
        if (result == CommandLink::kSuccess || result == CommandWorker::kCancelled) return;
        // No answer or an error code; other results are a job's own outcomes.
        if (result <= CommandLink::kNoAnswer) {
          ++m_failedCommands;
          m_lastFailure = result;
        }
        if (told) ReportCommandFailure(result);
      },
      key);
}

void CQuorantUSBDevice::StopCommands() {
  // Stops the worker and then clears the busy state, which enables the origins again.
  m_commands.Stop(1000);
  ShowPageBusy(false);
}

void CQuorantUSBDevice::OnCommandsBusy(bool busy) {
  if (!busy) {
    // Going idle cancels a pending show, so jobs shorter than the show delay never show the
    // indicator.
    if (m_busyTimer) m_busyTimer->stop();
    ShowPageBusy(false);
    return;
  }
  if (!m_busyTimer) {
    m_busyTimer = new QTimer(this);
    m_busyTimer->setSingleShot(true);
    connect(m_busyTimer, &QTimer::timeout, this, [this] {
      // The indicator shows only if the worker is still busy when the delay runs out.
      if (!m_commands.IsIdle()) ShowPageBusy(true);
    });
  }
  // Each new busy signal restarts the delay.
  m_busyTimer->start(kBusyShowDelayMs);
}

void CQuorantUSBDevice::ShowPageBusy(bool busy) {
  if (!busy) {
    if (m_busySpin) m_busySpin->stop();
    if (m_busyIndicator) m_busyIndicator->hide();
    // All origins are enabled again and forgotten. Origins added later are disabled only when the
    // page next shows busy.
    for (const QPointer<QWidget>& w : m_busyOrigins)
      if (w) w->setEnabled(true);
    m_busyOrigins.clear();
    m_pageBusy = false;
    return;
  }
  m_pageBusy = true;
  for (const QPointer<QWidget>& w : m_busyOrigins)
    if (w) w->setEnabled(false);
  if (!m_busyIndicator) {
    // The label and its spin timer are created once, on the first busy show, and reused after
    // that.
    m_busyIndicator = new QLabel(this);
    m_busyIndicator->setObjectName(QStringLiteral("device_busy"));
    m_busyIndicator->setStyleSheet(QStringLiteral(
        "QLabel#device_busy { background: rgba(20, 22, 28, 220); border-radius: 12px; padding: 6px 12px; }"));
    m_busyIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_busySpin = new QTimer(this);
    connect(m_busySpin, &QTimer::timeout, this, [this] {
      // The frame cycles through 0, 1, 2, 3 to match the four glyphs.
      m_busyFrame = (m_busyFrame + 1) % 4;
      if (m_busyIndicator) m_busyIndicator->setText(BusyText(m_busyFrame));
    });
  }
  m_busyIndicator->setText(BusyText(m_busyFrame));
  m_busyIndicator->adjustSize();
  // Bottom right, where no page keeps a control.
  m_busyIndicator->move(std::max(0, width() - m_busyIndicator->width() - kBusyMargin),
                        std::max(0, height() - m_busyIndicator->height() - kBusyMargin));
  m_busyIndicator->raise();
  m_busyIndicator->show();
  m_busySpin->start(kBusySpinMs);
}

static CQuorantUSBDevice::FailureReporter& FailureReporterSlot() {
  // A single reporter is shared by every device object; setting it replaces the one used for all
  // of them.
  static CQuorantUSBDevice::FailureReporter reporter;
  return reporter;
}

void CQuorantUSBDevice::SetFailureReporter(FailureReporter reporter) { FailureReporterSlot() = std::move(reporter); }

void CQuorantUSBDevice::ReportCommandFailure(int result) {
  qCWarning(lcDeviceObject) << "device command failed" << m_kindText << result;
  // The failure is always logged, and the reporter is called only when one has been set.
  if (FailureReporterSlot()) FailureReporterSlot()(*this, result);
}

void CQuorantUSBDevice::ReadDeviceInformationJob() {
  auto info = std::make_shared<std::array<uint8_t, kDeviceInfoLength>>();
  RunCommand(
      nullptr,
      [this, info](const platform::Event&) {
        // This runs on the worker and fills m_workerDeviceInfo. The copy goes through the shared
        // buffer, so m_deviceInfo is only written in the done callback, and only on success.
        const int result = ReadDeviceInformationBlock();
        *info = m_workerDeviceInfo;
        return result;
      },
      [this, info](int result) {
        if (result == CommandLink::kSuccess) m_deviceInfo = *info;
      });
}

EffectParams CQuorantUSBDevice::GetEffectParams() const {
  EffectParams p;
  p.light = m_lightInfo.Light;
  p.speed = m_lightInfo.Speed;
  p.fx = m_lightInfo.Fx;
  p.multiColor = m_lightInfo.MultiColor;
  p.red = m_lightInfo.Red;
  p.green = m_lightInfo.Green;
  p.blue = m_lightInfo.Blue;
  return p;
}

QString CQuorantUSBDevice::GetProfileFolder() const {
  // The per-kind folder under the user data folder is created if it is missing, and the path ends
  // in "/".
  const QString folder = QString::fromStdString(platform::Folders::UserDataFolder()) + m_kindText + "/";
  QDir().mkpath(folder);
  return folder;
}

QString CQuorantUSBDevice::GetDefaultDataFolder() const {
  QString folder = QString::fromStdString(platform::Folders::DefaultDataFolder());
  // An empty default data folder falls back to "DefaultData/" beside the executable; the default
  // profile is that folder plus the kind text plus ".Json".
  if (folder.isEmpty()) folder = QString::fromStdString(platform::Folders::ExecutableDir()) + "/DefaultData/";
  return folder;
}

QString CQuorantUSBDevice::GetDefaultProfilePath() const { return GetDefaultDataFolder() + m_kindText + ".Json"; }

void CQuorantUSBDevice::BuildPage() {
  // Every device page carries the lighting editor under its key picture.
  AttachLightControl(QString::fromLatin1(kLightEditorHost));
  // Without an active profile, all four lists are emptied (under the light lock), so ShowLedFrame
  // has no views to paint.
  if (m_activeProfileId.isEmpty()) {
    std::lock_guard lock(m_lightLock);
    m_keyButtons.clear();
    m_ledViews.clear();
    m_ledColors.clear();
    m_ledRecords.clear();
    return;
  }
  QWidget* panel = GetSelectPanel();
  if (!panel) return;
  // Only controls of class DeviceKeyButton are taken, and their names choose the list and the
  // slot.
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (ui::ClassOf(w) != QLatin1String("DeviceKeyButton")) continue;
    const QString name = w->objectName();
    const ui::ControlName split = ui::ControlName::Split(name);
    // Only names that end in a number are slots ("key_x" is not slot 0).
    if (split.index < 0 || name != ui::ControlName::Make(split.prefix, split.index)) continue;
    const auto slot = static_cast<size_t>(split.index);
    // Slots beyond the sizes set by SetKeyCount and SetLedCount are ignored, and so are prefixes
    // other than "key_" and "light_".
    if (split.prefix == QLatin1String("key_") && slot < m_keyButtons.size())
      m_keyButtons[slot] = w;
    else if (split.prefix == QLatin1String("light_") && slot < m_ledViews.size())
      m_ledViews[slot] = w;
  }
}

// Effect steps: the step functions write the colour list; the device only
// supplies its record and state.
void CQuorantUSBDevice::StepBreathing() { device::StepBreathing(m_effectState, GetEffectParams(), m_ledColors); }
void CQuorantUSBDevice::StepBreathingFourColors() {
  device::StepBreathingFourColors(m_effectState, GetEffectParams(), m_ledColors);
}
void CQuorantUSBDevice::StepStatic() { device::StepStatic(GetEffectParams(), m_ledColors); }
void CQuorantUSBDevice::StepSpectrum() { device::StepSpectrum(m_effectState, GetEffectParams(), m_ledColors); }
void CQuorantUSBDevice::StepFlash() { device::StepFlash(m_effectState, GetEffectParams(), TickMs(), m_ledColors); }
void CQuorantUSBDevice::StepFlashFourColors() {
  device::StepFlashFourColors(m_effectState, GetEffectParams(), TickMs(), m_ledColors);
}
void CQuorantUSBDevice::StepOff() { device::StepOff(m_ledColors); }

void CQuorantUSBDevice::ShowLedFrame() {
  // Nothing is painted unless the lights are under this program's control.
  if (!m_lightsControlled) return;
  // The walk stops at the shorter of the two lists. Null or hidden views are skipped, and each
  // painted view marks the frame as changed.
  const size_t n = std::min(m_ledViews.size(), m_ledColors.size());
  for (size_t i = 0; i < n; ++i) {
    QWidget* view = m_ledViews[i];
    if (!view || view->isHidden()) continue;
    const LedColor& c = m_ledColors[i];
    // The views paint from dynamic properties until the key buttons take them directly.
    view->setProperty("ledcolor", OverlayColor(c));
    view->setProperty("ledbrightness", c.brightness);
    view->setProperty("ledshow", 1);
    view->update();
    MarkLedFrameChanged();
  }
}

int CQuorantUSBDevice::LoadProfileIntoPage(int) { return 0; }

void CQuorantUSBDevice::FadeStep(int key, int mode) { m_fadeRing.FadeStep(key, mode); }
void CQuorantUSBDevice::MarkFade() { m_fadeRing.MarkFade(); }
void CQuorantUSBDevice::RotateRing(bool direction) { m_fadeRing.RotateRing(direction); }
void CQuorantUSBDevice::ClearFade() { m_fadeRing.ClearFade(); }

void CQuorantUSBDevice::SelectFunctionTab(int n) {
  m_functionTab = n;
  QStackedWidget* functions = GetFunctionSwitch();
  if (!functions) return;
  // Tabs 3 and 8 go to function page 1, tab 5 to page 2 and tab 9 to page 4. Tab 4 goes to page 3
  // only for a keyboard or mouse; for other devices it falls through.
  if (n == 3 || n == 8) return functions->setCurrentIndex(1);
  if (n == 5) return functions->setCurrentIndex(2);
  if (n == 9) return functions->setCurrentIndex(4);
  if (n == 4 && (m_type == kTypeKeyboard || m_type == kTypeMouse)) return functions->setCurrentIndex(3);
  // The key page is set only when function page 0 is chosen. For example, tab 6 gives key page 1,
  // tab 4 on a mousepad gives key page 2, and tab 1 gives key page 0.
  functions->setCurrentIndex(0);
  QStackedWidget* keys = GetKeyFunctionSwitch();
  if (!keys) return;
  if (n == 2 || n == 6)
    keys->setCurrentIndex(1);
  else if (n == 7 || n == 4)
    keys->setCurrentIndex(2);
  else
    keys->setCurrentIndex(0);
}

void CQuorantUSBDevice::SetAudioLightSettings(const AudioLightInfo& info) {
  m_audioLight = info;
  // The lighting editor shows the record it is handed.
  if (QWidget* editor = GetLightControl())
    editor->setProperty(light_editor::kAudioLightInfo, QVariantList{info.words[0], info.words[1], info.words[2]});
}

AudioLightInfo CQuorantUSBDevice::GetAudioLightSettings() {
  if (QWidget* editor = GetLightControl()) {
    const QVariantList words = editor->property(light_editor::kAudioLightInfo).toList();
    // The editor's words replace the stored record only when there are exactly three; otherwise
    // the stored record is returned unchanged.
    if (words.size() == 3)
      for (int i = 0; i < 3; ++i) m_audioLight.words[i] = words[i].toUInt();
  }
  return m_audioLight;
}

int CQuorantUSBDevice::ReadDeviceInformationBlock() {
  // A closed link returns kNoAnswer without sending a read.
  if (!m_commandLink.IsOpened()) return CommandLink::kNoAnswer;
  std::array<uint8_t, kDeviceInfoLength> info{};
  const int result = m_commandLink.ReadDeviceInformation(info.data());
  // A failed read leaves the block as it was.
  if (result == CommandLink::kSuccess) m_workerDeviceInfo = info;
  return result;
}

bool CQuorantUSBDevice::ReceiverLinkCheck() {
  // The receiver flag or the link's receiver mode: either says the traffic goes over the air.
  const bool overAir = m_receiver || m_commandLink.IsReceiverMode();
  // A cable-only link returns false without sending the link check.
  return m_commandLink.IsOpened() && overAir && m_commandLink.CheckLink() == CommandLink::kSuccess;
}

bool CQuorantUSBDevice::OpenConsumerReader(bool receiver, const std::string& path) {
  // Closing first stops any reader still running on that side before the channel is opened again.
  CloseConsumerReader(receiver);
  HidDevice& channel = receiver ? m_consumerLink.ReceiverChannel() : m_consumerLink.CableChannel();
  if (!channel.Open(path, true, false, true, false)) return false;
  // A reader starts only when notifications are read. Its cancel closes the channel, so a blocked
  // read returns.
  if (ReadsNotifications()) {
    platform::WorkerThread& reader = m_readers[receiver ? 1 : 0];
    reader.SetCancel([&channel] { channel.Close(); });
    // If Start fails because a reader is still running, only a warning is logged; the channel
    // stays open and the call still returns true.
    if (!reader.Start(this, [this, receiver](const platform::ThreadParam& p) { ReaderBody(receiver, p); }))
      qCWarning(lcDeviceObject) << "notification reader still running, not restarted";
  }
  return true;
}

void CQuorantUSBDevice::CloseConsumerReader(bool receiver) {
  platform::WorkerThread& reader = m_readers[receiver ? 1 : 0];
  // The reader is stopped before its channel is closed beneath it.
  if (reader.IsRunning()) reader.Stop(ReaderStopMs());
  (receiver ? m_consumerLink.ReceiverChannel() : m_consumerLink.CableChannel()).Close();
}

bool CQuorantUSBDevice::IsConsumerReaderOpen(bool receiver) const {
  return (receiver ? m_consumerLink.ReceiverChannel() : m_consumerLink.CableChannel()).IsOpen();
}

void CQuorantUSBDevice::ReaderBody(bool receiver, const platform::ThreadParam& param) {
  HidDevice& channel = receiver ? m_consumerLink.ReceiverChannel() : m_consumerLink.CableChannel();
  uint8_t report[CommandLink::kReportLength];
  // Each pass waits 1 ms on the stop event, and the loop ends once that event is set.
  while (!param.stopEvent->Wait(1)) {
    if (!channel.IsOpen()) {
      param.stopEvent->Wait(kReaderIdleMs);
      continue;
    }
    uint32_t got = 0;
    // Anything other than a read result of 1 with at least one byte is skipped, which includes a
    // timed-out slice.
    if (channel.Read(report, sizeof report, &got, kReaderReadSliceMs) != 1 || got == 0) continue;
    if (!channel.Unpack(report, got)) continue;
    const uint16_t code = channel.FirstButtonUsage();
    // A code of 0 means no button usage, so nothing is posted.
    if (code == 0) continue;
    // The device lives on the UI thread; the flag tells whether it still does when the call arrives.
    ui::Messenger::RunOnUiThread([this, alive = m_alive, code] {
      if (*alive) OnDeviceNotification(code);
    });
  }
  qCDebug(lcDeviceObject) << "notification reader ends" << (receiver ? "receiver" : "cable");
}

void CQuorantUSBDevice::OnDeviceNotification(uint16_t code) {
  // Only the reload code acts: the list item is asked to reload after the device's delay. Other
  // codes are ignored.
  if (code == kReloadNotification) {
    qCDebug(lcDeviceObject) << "接收到自动添加设备的同步信息要求";
    if (CDeviceOptionUI* item = GetListItem()) item->StartReload(ReloadDelayMs());
  }
}

}  // namespace device

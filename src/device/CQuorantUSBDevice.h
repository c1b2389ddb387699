#pragma once
// The device base object: one long-lived object per physical device that is
// at once its settings page, the owner of its command and consumer links and
// the holder of its lighting state. The main window and the editors reach a
// device only through the virtual operations below.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/CommandLink.h"
#include "device/CommandWorker.h"
#include "device/EffectSteps.h"
#include "device/FadeRing.h"
#include "device/InterfaceTable.h"
#include "device/LedColor.h"
#include "device/LightInfo.h"
#include "platform/WorkerThread.h"
#include "ui/Notify.h"
#include "ui/NotifyRouter.h"
#include "ui/WindowHandle.h"

class QLabel;
class QStackedWidget;
class QTimer;

namespace ui {
class PaintManager;
}

namespace device {

class CDeviceOptionUI;
class CMpDevicePowerUI;

class CQuorantUSBDevice : public QWidget, public ui::NotifyListener, public ui::NotifyRouter {
  Q_OBJECT
 public:
  static constexpr int kLedRecordSize = 14;
  static constexpr int kInitialFunctionTab = 1;
  // Device notification asking for a reload.
  static constexpr uint16_t kReloadNotification = 1025;
  // Main-window message carrying status byte 4 in wParam.
  static constexpr unsigned kPowerStatusMessage = 3329;
  // How long a job runs before the page shows that it waits on the device.
  static constexpr int kBusyShowDelayMs = 300;

  using LedRecord = std::array<uint8_t, kLedRecordSize>;

  explicit CQuorantUSBDevice(QWidget* parent = nullptr);
  ~CQuorantUSBDevice() override;

  // The class name the layouts know the object by.
  virtual QString GetClass() const { return QStringLiteral("QuorantUSBDevice"); }

  // Notifications of the paint manager: handled only when the sender sits in
  // this page, then routed to HandleNotify.
  void Notify(ui::Notify& msg) override;
  // Registers the object as a listener of its paint manager (page build).
  void ListenToPaintManager();

  // identity
  void AttachIdentity(const InterfaceRecord& record);
  const InterfaceRecord& GetIdentity() const { return m_identity; }
  int GetDeviceType() const { return m_type; }
  int GetRole() const { return m_role; }

  // Runs command-link work on the device's command worker, in order, and the
  // completion on the UI thread. `origin` (may be null) is the control that
  // started it: disabled while the page shows it is busy, and a failure of a
  // job with an origin is told to the user once. Jobs with the same non-empty
  // key coalesce while queued.
  void RunCommand(QWidget* origin, CommandWorker::Work work, CommandWorker::Done done = {},
                  const std::string& key = {});
  CommandWorker& Commands() { return m_commands; }
  // Who tells the user that a job they started failed (the main window); on the UI thread.
  using FailureReporter = std::function<void(CQuorantUSBDevice& device, int result)>;
  static void SetFailureReporter(FailureReporter reporter);
  // Drops the queued jobs (unplug); the I/O in progress ends when the channels close.
  void CancelCommands() { m_commands.CancelPending(); }
  // Cancels everything and joins the worker (exit).
  void StopCommands();
  bool IsPageBusy() const { return m_pageBusy; }
  // Jobs that ended with a failure so far, and the last failure's result (for the shell commands).
  int FailedCommands() const { return m_failedCommands; }
  int LastFailure() const { return m_lastFailure; }

  // links
  CommandLink& GetCommandLink() { return m_commandLink; }
  CommandLink& GetConsumerLink() { return m_consumerLink; }
  bool IsReceiver() const { return m_receiver; }
  void SetReceiver(bool receiver) { m_receiver = receiver; }
  // Serialises reopening the channels with the device's own threads.
  std::mutex& Lock() { return m_lock; }
  std::mutex& LightLock() { return m_lightLock; }

  // page links
  void SetListItem(CDeviceOptionUI* item);
  CDeviceOptionUI* GetListItem() const;
  void SetPowerWidget(CMpDevicePowerUI* power);
  CMpDevicePowerUI* GetPowerWidget() const;
  void SetMainWindow(ui::HWND window) { m_mainWindow = window; }
  ui::HWND GetMainWindow() const { return m_mainWindow; }
  void SetPaintManager(ui::PaintManager* pm);
  // The manager given, else the one of the window the page sits in.
  ui::PaintManager* GetPaintManager() const;
  void SetPageLayoutName(const QString& name) { m_pageLayoutName = name; }
  QString GetPageLayoutName() const { return m_pageLayoutName; }
  // Children looked up on first use; null when the page has none.
  QWidget* GetSelectPanel();
  QWidget* GetLightControl();
  // Builds the lighting editor into the page's container of that name (once); null without one.
  QWidget* AttachLightControl(const QString& hostName);
  static constexpr const char* kLightEditorHost = "device_key_function_page_0";
  // Hands the editor the device kind, the mode list and the current records.
  void ShowLightEditor(const QStringList& modeNames, const std::vector<bool>& visible);
  QStackedWidget* GetFunctionSwitch();
  QStackedWidget* GetKeyFunctionSwitch();

  // names
  void SetActiveProfileId(const QString& id) { m_activeProfileId = id; }
  QString GetActiveProfileId() const { return m_activeProfileId; }
  void SetCurrentProfileName(const QString& name) { m_profileName = name; }
  QString GetCurrentProfileName() const { return m_profileName; }
  void SetLightName(const QString& name) { m_lightName = name; }
  QString GetLightName() const { return m_lightName; }
  void SetKindText(const QString& text) { m_kindText = text; }
  QString GetKindText() const { return m_kindText; }

  // kind data
  void SetKindIndex(int index) { m_kindIndex = index; }
  int GetKindIndex() const { return m_kindIndex; }
  void SetWirelessCapable(bool capable);
  bool IsWirelessCapable() const { return m_wirelessCapable; }
  // Kept only by wireless-capable kinds.
  void SetWindowHidden(bool hidden);
  bool IsWindowHidden() const { return m_windowHidden; }

  // sizes: resizing clears the per-key lists and the per-LED records
  void SetKeyCount(int count);
  int GetKeyCount() const { return m_keyCount; }
  void SetLedCount(int count);
  int GetLedCount() const { return m_ledCount; }

  // per-key state
  const std::vector<QPointer<QWidget>>& GetKeyButtons() const { return m_keyButtons; }
  const std::vector<QPointer<QWidget>>& GetLedViews() const { return m_ledViews; }
  LedColorList& GetLedColors() { return m_ledColors; }
  std::vector<LedRecord>& GetLedRecords() { return m_ledRecords; }
  // Packed entry: byte 0 red, 1 green, 2 blue, 3 brightness. Out of range: ignored, 0.
  void SetLedEntry(int index, uint32_t packed);
  uint32_t GetLedEntry(int index) const;

  // lighting flags
  // Switching it on sends "resume lighting control" to a keyboard, every time.
  void SetLightsControlled(bool controlled);
  bool IsLightsControlled() const { return m_lightsControlled; }
  void SetWindowActive(bool active) { m_windowActive = active; }
  bool IsWindowActive() const { return m_windowActive; }
  EffectState& GetEffectState() { return m_effectState; }
  EffectParams GetEffectParams() const;
  FadeRing& GetFadeRing() { return m_fadeRing; }

  int GetSelectedKey() const { return m_selectedKey; }

  // The device information block as last read (command 0x03).
  static constexpr int kDeviceInfoLength = CommandLink::kDeviceInfoLength;
  const std::array<uint8_t, kDeviceInfoLength>& GetDeviceInformation() const { return m_deviceInfo; }

  // Profile folders; the user folder is created when missing.
  QString GetProfileFolder() const;       // user data folder + kind text + "/"
  QString GetDefaultDataFolder() const;   // the shipped "DefaultData/"
  QString GetDefaultProfilePath() const;  // default-data folder + kind text + ".Json"

  // ---- virtual operations ----
  // Collects the "DeviceKeyButton" children of the "SelectPanel" named
  // "key_"N and "light_"N; with no active profile it empties the lists.
  virtual void BuildPage();
  virtual void ApplyLightSettings() {}
  // The software effect steps over the LED colour list.
  virtual void StepBreathing();
  virtual void StepBreathingFourColors();
  virtual void StepStatic();
  virtual void StepSpectrum();
  virtual void StepFlash();
  virtual void StepFlashFourColors();
  virtual void StepOff();
  // Hands every visible LED view its colour; nothing while the lights are not controlled.
  virtual void ShowLedFrame();
  // True once after ShowLedFrame changed what the LED views show: the list item repaints its
  // picture only then, so an unchanging page costs nothing.
  bool TakeLedFrameChanged() { return m_ledFrameChanged.exchange(false); }
  virtual void SendLedFrame() {}
  virtual void Connect() {}
  virtual void Reload() {}
  static constexpr int kStatusBytes = 6;
  virtual void ReadStatus();
  virtual bool IsReceiverLinked() { return true; }
  // Whether the list item reads the status every 5 s: wireless-capable kinds, and kinds with a power display of their own.
  virtual bool PollsStatus() const { return m_wirelessCapable; }
  virtual int LoadProfileIntoPage(int flag);
  virtual void RefreshPage(int /*flag*/) {}
  virtual void RefreshKeyList() {}
  // The key buttons' assignment texts again (after a language change).
  virtual void RefreshKeyTexts() {}
  virtual void ResetToDefaultProfile() {}
  virtual std::vector<int> ListMacros() { return {}; }
  virtual int UploadKeyTable(int /*bank*/) { return 0; }
  virtual int UploadCurrentKeys(int /*bank*/) { return 0; }
  virtual int UploadMacros(const std::vector<int>& /*macros*/) { return 0; }
  virtual int UploadSettings(int /*profile*/, int /*byte0*/) { return 0; }
  // The same upload; `then` gets its result on the UI thread once the device answered. A kind
  // without a record upload of its own has nothing to refuse: success while its link is open.
  virtual void UploadSettingsThen(int profile, int byte0, std::function<void(int)> then) {
    UploadSettings(profile, byte0);
    if (then) then(m_commandLink.IsOpened() ? CommandLink::kSuccess : CommandLink::kNoAnswer);
  }
  virtual void LoadLists() {}
  // A key's assignment, packed type << 16 | parameter 1 << 8 | parameter 2;
  // false when the key has no entry.
  virtual bool GetKeyAssignment(int /*index*/, uint32_t* /*current*/, uint32_t* /*fallback*/) const { return false; }
  // A new current code for a key: kept in the profile, saved, and the key
  // map sent. False when the key has no entry.
  virtual bool StoreKeyAssignment(int /*index*/, uint32_t /*packed*/) { return false; }
  // The device's macro names, in list order (the index is the macro index).
  virtual QStringList GetMacroNames() const { return {}; }
  virtual void SetKeyNames(const std::map<int, QString>& names) { m_keyNames = names; }
  const std::map<int, QString>& GetKeyNames() const { return m_keyNames; }
  virtual void FadeStep(int key, int mode);
  virtual void MarkFade();
  virtual void RotateRing(bool direction);
  virtual void ClearFade();
  virtual void SelectFunctionTab(int n);
  virtual int GetFunctionTab() const { return m_functionTab; }
  virtual void LoadProfile() {}
  virtual QString GetProfileName() const { return {}; }
  virtual void SaveProfile() {}
  virtual void SetKindNumber(int n) { m_kindNumber = n; }
  virtual int GetKindNumber() const { return m_kindNumber; }
  virtual void SetLightEffect(const LightInfo& info) { m_lightInfo = info; }
  virtual LightInfo GetLightInfo() const { return m_lightInfo; }
  virtual void SetAudioLightSettings(const AudioLightInfo& info);
  virtual AudioLightInfo GetAudioLightSettings();
  virtual void SelectKey(int index) { m_selectedKey = index; }
  virtual void OnMusicLevels(const int* /*levels*/, int /*count*/) {}
  virtual void OnExternalValues(const uint32_t* /*values*/, int /*count*/) {}
  // Only the mouse keeps the ninth number of the kind table.
  virtual void SetMouseNumber(int /*n*/) {}

  // Consumer readers (cable or receiver channel of the consumer link, read
  // only). A reader thread turns device notifications into OnDeviceNotification.
  virtual bool OpenConsumerReader(bool receiver, const std::string& path);
  virtual void CloseConsumerReader(bool receiver);
  virtual bool IsConsumerReaderOpen(bool receiver) const;

 protected:
  // True only when the link is opened, the device talks through its
  // receiver and the receiver reaches the device.
  bool ReceiverLinkCheck();
  // A device notification code, on the UI thread. The base answers the
  // reload request by arming the list item's reload timer.
  virtual void OnDeviceNotification(uint16_t code);
  // Delay of the reload timer after a reload request.
  virtual int ReloadDelayMs() const { return 50; }
  // Reader threads are started only by kinds that read notifications.
  virtual bool ReadsNotifications() const { return true; }
  // How long a stop waits for a reader.
  virtual int ReaderStopMs() const { return 500; }

  QWidget* FindChildControl(const QString& name) const;
  void MarkLedFrameChanged() { m_ledFrameChanged = true; }
  // The slots a key picture binds its buttons into (keyboard key map view).
  std::vector<QPointer<QWidget>>& KeyButtonSlots() { return m_keyButtons; }
  std::vector<QPointer<QWidget>>& LedViewSlots() { return m_ledViews; }
  // Reads the information block when the link is opened; the result code of
  // the read. Worker-thread work; the block is handed to the UI thread by the
  // completion of ReadDeviceInformationJob.
  int ReadDeviceInformationBlock();
  // The information-block read as a job.
  void ReadDeviceInformationJob();
  // A failed job that the user started: logged and handed to the failure reporter.
  void ReportCommandFailure(int result);

 private:
  void ReaderBody(bool receiver, const platform::ThreadParam& param);
  void OnCommandsBusy(bool busy);
  void ShowPageBusy(bool busy);

  ui::HWND m_mainWindow = 0;
  QPointer<ui::PaintManager> m_paintManager;
  bool m_listening = false;
  QString m_pageLayoutName;
  QPointer<CDeviceOptionUI> m_listItem;
  QPointer<CMpDevicePowerUI> m_powerWidget;
  QPointer<QWidget> m_selectPanel;
  QPointer<QWidget> m_lightControl;
  QPointer<QStackedWidget> m_functionSwitch;
  QPointer<QStackedWidget> m_keyFunctionSwitch;

  QString m_activeProfileId;
  QString m_profileName;
  QString m_lightName = QStringLiteral("tavir_light");
  QString m_kindText;

  CommandLink m_commandLink;
  CommandLink m_consumerLink;
  std::atomic<bool> m_receiver{false};
  std::mutex m_lock;
  std::mutex m_lightLock;

  InterfaceRecord m_identity;
  int m_type = 0;
  int m_role = 0;
  int m_kindIndex = -1;
  int m_kindNumber = 0;
  bool m_wirelessCapable = false;
  std::atomic<bool> m_windowHidden{false};

  int m_keyCount = 0;
  int m_ledCount = 0;
  std::vector<QPointer<QWidget>> m_keyButtons;
  std::vector<QPointer<QWidget>> m_ledViews;
  LedColorList m_ledColors;
  std::vector<LedRecord> m_ledRecords;
  std::map<int, QString> m_keyNames;

  // Written by the UI thread, read by the device's threads.
  std::atomic<bool> m_lightsControlled{true};
  std::atomic<bool> m_windowActive{true};
  std::atomic<bool> m_ledFrameChanged{true};
  LightInfo m_lightInfo;
  AudioLightInfo m_audioLight;
  EffectState m_effectState;
  FadeRing m_fadeRing;

  int m_selectedKey = -1;
  std::array<uint8_t, kDeviceInfoLength> m_deviceInfo{};
  int m_functionTab = kInitialFunctionTab;

  platform::WorkerThread m_readers[2];
  // Written by the worker only; the UI's copy arrives with the job's completion.
  std::array<uint8_t, kDeviceInfoLength> m_workerDeviceInfo{};
  CommandWorker m_commands;
  int m_failedCommands = 0;
  int m_lastFailure = 0;
  QTimer* m_busyTimer = nullptr;
  QLabel* m_busyIndicator = nullptr;
  QTimer* m_busySpin = nullptr;
  int m_busyFrame = 0;
  bool m_pageBusy = false;
  std::vector<QPointer<QWidget>> m_busyOrigins;
  // Cleared when the object goes; calls queued for the UI thread check it first.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace device

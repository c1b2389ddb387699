#pragma once
// The program's one top-level window: owner of the device pages, the tray
// icon and the worker threads, and the single entry point for notifications,
// window messages, peer messages and timers.
#include <QByteArray>
#include <QPointer>
#include <QPoint>
#include <QStringList>
#include <array>
#include <string>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Language.h"
#include "audio/AudioStyles.h"
#include "audio/MusicBands.h"
#include "device/Discovery.h"
#include "device/InterfaceTable.h"
#include "device/LightInfo.h"
#include "device/SyncLighting.h"
#include "editors/MacroRecorder.h"
#include "app/NotifyRoute.h"
#include "platform/NativeScanCodes.h"
#include "platform/WorkerThread.h"
#include "ui/TrayIcon.h"
#include "ui/WindowImplBase.h"
#include "windows/ObserverImpl.h"
#include "windows/SkinChangedParam.h"

class QLabel;
class QLocalSocket;
class QStackedWidget;

namespace platform {
class PeerBus;
struct PeerMessage;
}  // namespace platform

namespace ui {
class MenuWnd;
}

namespace keyboard {
class CQuorantKeyboardDevice;
}

namespace audio {
class MusicWnd;
}

namespace windows {
class CAboutWnd;
class CSetWnd;
class CSkinFrame;
class SkinBackground;
struct UpdateEntry;
}  // namespace windows

namespace device {
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CQuorantUSBDevice;
}  // namespace device

namespace editors {
class CLightControlUI;
}

namespace platform {
class InputCapture;
}

namespace app {

struct CliCommand;

class CMainWnd : public ui::WindowImplBase, public windows::ReceiverImpl<windows::SkinChangedParam> {
  Q_OBJECT
 public:
  using Handler = void (CMainWnd::*)(ui::Notify& msg, int index);
  using Route = NotifyRoute<Handler>;
  // One row of the window-message table.
  struct MessageRoute {
    unsigned msg;
    void (CMainWnd::*handler)(ui::WPARAM wParam, ui::LPARAM lParam);
    bool whileAsleep;  // also runs while the system is suspended
    bool handled;      // the framework's own handling is skipped
  };

  static constexpr int kWorkerSlots = 20;
  static constexpr int kDiscoverySlot = 0;
  static constexpr int kSyncLightSlot = 8;
  static constexpr int kTrayIconId = 107;

  // Timer ids of the main window.
  static constexpr int kTimerMoveTestControl = 1002;
  static constexpr int kTimerStartup = 1011;
  static constexpr int kTimerClock = 1031;
  static constexpr int kTimerTrayMenu = 1032;
  static constexpr int kTimerProfile = 1055;
  static constexpr int kProfileSwitchDelayMs = 400;
  static constexpr int kTimerGameEffect = 1066;

  static constexpr const char* kQueryMessage = "corvane.query";
  // A shell command (its words, NUL-separated); the answer carries the exit code and the text.
  static constexpr const char* kCommandMessage = "corvane.command";
  struct CommandOutcome {
    int exitCode = 0;
    QString text;  // standard output when exitCode is 0, else the error line
  };
  // Runs a shell command through the same operations as the page's controls; `done`
  // runs once, on the UI thread, after the device has taken the changes (MainWndCommandLine.cpp).
  void RunShellCommand(const std::vector<std::string>& words, std::function<void(const CommandOutcome&)> done);
  // Discovery has made its first pass and every device found has finished connecting.
  bool DevicesSettled() const;
  // What the window shows, one line per fact (the --query answer); then one
  // line per control of each name asked for (every page is searched).
  QString StateReport(const QStringList& controls = {}) const;

  // Posted by discovery when a supported interface may not be opened by this user.
  static constexpr unsigned kMsgPermissionDenied = 3400;

  CMainWnd();
  ~CMainWnd() override;

  QString GetWindowClassName() const override { return "MainWnd"; }
  QString GetSkinFile() const override { return "XML_MAIN"; }
  void InitWindow() override;
  void Notify(ui::Notify& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM wParam, bool& handled) override;
  void OnDestroy() override;
  QWidget* CreateControl(const QString& tag, QWidget* parent) override;
  QString QueryControlText(const QString& id, const QString& type) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;

  // Registered messages arrive through the peer bus; broadcasts leave through it.
  void AttachPeerBus(platform::PeerBus* bus);
  void OnPeerMessage(const platform::PeerMessage& message, QLocalSocket* from);

  // The routing tables (tests look rows up through FindRoute).
  static std::span<const Route> Routes(const QString& type);
  static std::span<const Route> MenuRoutes();

  void ApplyLanguage(int index);
  // Messages 3089 and 3098: the language, then the selected keyboard's layout
  // (uploaded with 3089 only) and every device's key texts.
  void SwitchLanguage(int index, bool upload);
  // Timer 1031: the selected keyboard's clock, unless it is busy.
  void RefreshKeyboardClock();
  // A skin choice: the colour or picture behind the pages.
  void Receive(const windows::SkinChangedParam& param) override;
  int LanguageIndex() const { return m_languageIndex; }
  void FitToMonitor();
  void RestoreAndRaise();
  void CloseToTray();
  void ExitProgram();
  bool LightsControlled() const { return m_lightsControlled; }
  bool Awake() const { return m_awake; }
  bool PreviewHidden() const { return m_previewHidden; }
  bool FirstShow() const { return m_firstShow; }
  int ScreenWidth() const { return m_screenWidth; }
  int ScreenHeight() const { return m_screenHeight; }
  platform::WorkerThread& WorkerSlot(int slot) { return m_workers[slot]; }
  ui::TrayIcon& Tray() { return m_tray; }
  // Windows closed with the main window's secondary windows (device selection change, tray click, exit).
  void AddSecondaryWindow(ui::WindowImplBase* window);
  int OpenSecondaryWindowCount() const;

  // Device state, for tests and tools.
  const device::Discovery::Table& WorkingTable() const { return m_table; }
  const std::vector<device::CDeviceOptionUI*>& ListItems() const { return m_items; }
  device::CQuorantUSBDevice* SelectedDevice() const;
  // The common effect of the synchronised-lighting thread ("deng_same_mode" sets it).
  device::SyncLighting& SyncLightingEffect() { return m_syncLighting; }
  int SelectedItem() const { return m_selectedItem; }
  void ForEachDevice(const std::function<void(device::CQuorantUSBDevice*)>& fn) const;

  // Sound (MainWndAudio.cpp). Copy-data kind 1: at most 2000 bytes of
  // spectrum (a shorter block is zero-filled), then the band levels.
  void OnSpectrumData(const QByteArray& bytes);
  void ProcessSpectrum();
  const audio::MusicBands& MusicLevels() const { return m_musicBands; }
  uint64_t KeyboardHandOvers() const { return m_keyboardHandOvers; }
  uint64_t MouseHandOvers() const { return m_mouseHandOvers; }
  // The music-rhythm styles ("AudioFile.json") and their window.
  const audio::AudioStyles& AudioStyleSettings() const { return m_audioStyles; }
  audio::MusicWnd* MusicWindow() const;
  // The default styles over the user's (part of a profile reset).
  bool ResetAudioStyles();

 signals:
  // For tests and tools: a menu command or click was routed to a feature.
  void Routed(const QString& type, const QString& name, const QString& feature);

 private:
  friend struct MainWndRoutes;
  friend struct MainWndMessages;

  // window messages (MainWndMessages.cpp)
  void BuildRegisteredRoutes();
  const MessageRoute* FindMessageRoute(unsigned msg) const;
  void OnActivateMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnMouseHoverMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnMouseLeaveMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnMouseWheelMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnDestroyMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnPowerMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnInstanceMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnIgnoredMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnPeer17Message(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnGameMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  // Lighting: the game effect, its restore, external values from a peer.
  static constexpr int kGameEffectMs = 5000;
  static constexpr std::intptr_t kCopyDataExternalValues = 2;
  static constexpr int kExternalValuesBytes = 24;
  void StartGameEffect(device::CQuorantUSBDevice& d, int variant, int mode);
  void RestoreGameEffect(device::CQuorantUSBDevice& d);
  void HandleExternalValues(const QByteArray& bytes);
  // The lighting editor's controls (every row marked lighting editor, colour or music lighting).
  void OnLightEditor(ui::Notify& msg, int index);
  // The shell commands' pieces (MainWndCommandLine.cpp and the feature files).
  static QString ShellNameOf(const device::CQuorantUSBDevice* d);
  device::CQuorantUSBDevice* ShellTarget(const std::string& name, QString* why) const;
  CommandOutcome DevicesCommand(const CliCommand& c) const;
  CommandOutcome StatusCommand(const CliCommand& c) const;
  CommandOutcome ProfileCommand(device::CQuorantUSBDevice* d, const CliCommand& c);
  CommandOutcome LightingCommand(device::CQuorantUSBDevice* d, const CliCommand& c);
  CommandOutcome DpiCommand(device::CQuorantUSBDevice* d, const CliCommand& c);
  // One change of a device's lighting editor, as its control reported it (the shell's lighting command too).
  void ApplyLightChange(device::CQuorantUSBDevice* d, ui::Notify& msg, int index);
  void OnMusicColours(device::CQuorantUSBDevice& d, editors::CLightControlUI& editor, ui::Notify& msg, int index);
  // Every lighting editor may offer same mode only while two or more devices are listed.
  void SetSameModeAllowed(bool allowed);
  // Every connected device into synchronised lighting with the current device's effect.
  void SameMode(device::CQuorantUSBDevice& current);
  // The device's mode list knows the mode (a keyboard's effect list, else the shared 1..30).
  static bool IsKnownMode(device::CQuorantUSBDevice& d, int mode);
  // Stores a changed record in the change order: save, apply, upload.
  static void CommitLightInfo(device::CQuorantUSBDevice& d, const device::LightInfo& info);
  void OnTimerMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnTrayIconMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnMenuCommandMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnInterfaceArrivalMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnInterfaceRemovalMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnPermissionDeniedMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnDpiNoticeMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnShowSettingProgressMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnLanguageMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnLanguageNoUploadMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnStartClockTimerMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnDisplayChangeMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnDpiChangedMessage(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnCopyDataMessage(ui::WPARAM wParam, ui::LPARAM lParam);

  void OnWindowInit();
  void OnTimer(int id);
  void OnTrayMessage(ui::LPARAM lParam);
  void ShowTrayMenu();
  void OnMenuCommand(const QString& name);
  void Dispatch(ui::Notify& msg, std::span<const Route> table);
  void StopWorkers();
  void CloseSecondaryWindows();
  void UpdateNoDeviceLink();
  void SetLightsControlled(bool controlled);
  // The "control_light_status" text for the current flag, in the current language.
  void ShowLightsControlled();
  // A language text naming the installed device access rule (or `path`) in place of "%1".
  static QString AccessRuleText(const char* id, const QString& path = QString());
  static QString AccessRulePath();
  // "no_device_hint" as rich text with the rule's path kept on one line.
  static QString AccessRuleHint();
  void BroadcastPeer(int peer, qint64 wParam, qint64 lParam);
  void FlashTopmost();
  bool AnyDeviceConnected() const;
  void SetWindowHiddenFlags(bool hidden);

  // sound (MainWndAudio.cpp)
  void StartAudioCapture();
  void StopAudioCapture();
  QString AudioReport() const;
  void LoadAudioStyles();
  void OnMusicSettingBtn(ui::Notify& msg, int index);

  // devices (MainWndDevices.cpp)
  void InitDeviceState();
  void StartDiscovery();
  void StartSyncLighting();
  device::InterfaceRecord IdentityFor(int row) const;
  int KindFor(const device::InterfaceRecord& identity) const;
  device::CQuorantUSBDevice* FindDevice(int kind, const device::InterfaceRecord& identity) const;
  device::CQuorantUSBDevice* BuildDevicePage(int commandRow);
  int ItemPosition(const device::CDeviceOptionUI* item) const;
  int VisibleItemCount() const;
  void OnInterfaceArrival(int row);
  // Arrival steps: the page, then the command channel or the consumer reader of the row.
  void TakeArrival(int row);
  void OpenCommandRow(device::CQuorantUSBDevice* d, int row, const device::InterfaceRecord& identity);
  // The device a consumer row belongs to whose reader on that side is open (or not).
  device::CQuorantUSBDevice* ConsumerRowOwner(int kind, int row, bool readerOpen) const;
  static void LogDeviceChange(int type, bool added);
  void OnInterfaceRemoval(int row);
  void SwitchConnection(device::CQuorantUSBDevice* d, int row, int partnerRow);
  void CloseSettingsWindow();
  void ShowListItem(int pos, bool visible, bool select);
  void HideListItem(int pos);
  // Shows the item of a device that came back, selecting it when nothing is shown or the user had it selected.
  void ShowArrivedItem(int pos);
  static void ShowPowerWidget(QStackedWidget* power, int index);
  void OnShowDeviceItem(ui::WPARAM pos, ui::LPARAM show);
  void OnDeviceSelectChanged();
  void MoveSelection(int step);
  void ShowPermissionHelp();
  // One message naming the device for a failed command the user started; while
  // it is open, further failures are only logged.
  void ShowCommandFailure(device::CQuorantUSBDevice& device, int result);

  // click handlers
  void OnCloseBtn(ui::Notify& msg, int index);
  void OnNoDeviceOk(ui::Notify& msg, int index);
  void OnControlLightStatus(ui::Notify& msg, int index);
  void OnCaptionButton(ui::Notify& msg, int index);
  void OnColorSliderLabel(ui::Notify& msg, int index);
  void OnDeviceSelect(ui::Notify& msg, int index);
  void OnDeviceSelectPrevNext(ui::Notify& msg, int index);
  // keyboard page (MainWndKeyboard.cpp)
  void OnKeyButton(ui::Notify& msg, int index);
  void OnResetRepeat(ui::Notify& msg, int index);
  void OnKeyboardSystemSetting(ui::Notify& msg, int index);
  // The headset's voice, magic-voice and equaliser controls (MainWndHeadset.cpp).
  void OnHeadsetControl(ui::Notify& msg, int index);
  void OnFunctionTab(ui::Notify& msg, int index);
  void OnKeyLightSelectEnd(ui::Notify& msg, int index);
  void OnMouseControl(ui::Notify& msg, int index);
  void OnDpiColour(ui::Notify& msg, int index);
  // The wired mouse's recoil editor (MainWndShoot.cpp).
  void OnShootControl(ui::Notify& msg, int index);
  // Screen tab (MainWndScreen.cpp).
  void OnScreenButton(ui::Notify& msg, int index);
  void OnScreenSelect(ui::Notify& msg, int index);
  void OnScreenCombo(ui::Notify& msg, int index);
  void OnScreenInterval(ui::Notify& msg, int index);
  void OnScreenStrokeStart(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnScreenStrokeEnd(ui::WPARAM wParam, ui::LPARAM lParam);
  void RunScreenUpload(keyboard::CQuorantKeyboardDevice* kb, bool all);
  void TellScreen(const char* textId);
  // Asks before unsaved screen frames are left behind; false keeps the screen tab.
  bool MayLeaveScreenTab();
  // key assignment editor of the selected device (MainWndKeys.cpp)
  void OnKeySetSave(ui::Notify& msg, int index);
  void OnKeySetFunction(ui::Notify& msg, int index);
  void OnKeySetMacroMode(ui::Notify& msg, int index);
  void OnKeySetPicker(ui::Notify& msg, int index);
  void OnKeySetModifier(ui::Notify& msg, int index);
  void OnKeySetDefault(ui::Notify& msg, int index);
  void OnKeySetCancel(ui::Notify& msg, int index);
  void OnKeySetWriteToDevice(ui::Notify& msg, int index);
  void OnKeySetEditDone(ui::Notify& msg, int index);
  // Binds the page's editors to the device after its page was built.
  void SetUpPageEditors(device::CQuorantUSBDevice* device);
  void SetUpMacroEditor(device::CQuorantUSBDevice* device);
  // The picked key's assignment into the key editor.
  void ShowKeyInEditor(device::CQuorantUSBDevice* device, int key);
  // The macros bound to keys sent, then the key map and the profile; the
  // upload messages shown. False when the macros did not fit.
  bool WriteKeysToDevice(device::CQuorantUSBDevice* device);
  // The result of an upload of macros told the user; false when it was an error.
  bool ReportMacroUpload(int result);
  // profile list of the selected device (MainWndProfiles.cpp)
  void OnProfileCombo(ui::Notify& msg, int index);
  void OnProfileAdd(ui::Notify& msg, int index);
  void OnProfileDelete(ui::Notify& msg, int index);
  void OnProfileCopy(ui::Notify& msg, int index);
  void OnProfileImport(ui::Notify& msg, int index);
  void OnProfileExport(ui::Notify& msg, int index);
  void OnProfileRename(ui::Notify& msg, int index);
  void OnProfileReset(ui::Notify& msg, int index);
  void OnProfileDefault(ui::Notify& msg, int index);
  void OnProfileMenu(ui::Notify& msg, int index);
  void OnProfileNameEdit(ui::Notify& msg, int index);
  // The page's profile list set up before the page is built; its active profile handed to the device.
  void SetUpProfileList(device::CQuorantUSBDevice* device, int type);
  // The whole profile switch of the 400 ms timer, for the device whose list changed.
  void SwitchProfile(device::CQuorantUSBDevice* device);
  // A switch still waiting for its timer runs now (before any other profile command).
  void CompletePendingSwitch();
  // After a reset of the profile file: the page, the settings, the macros and the keys again.
  void ReloadAfterReset(device::CQuorantUSBDevice* device);
  // Pieces of a profile switch that other features fill: lighting, screen, music.
  void OnProfileSwitched(device::CQuorantUSBDevice* device);
  // Asks a question by its text id; true when the user confirmed.
  bool Confirm(const char* textId);
  void Tell(const char* textId);
  // macro editor and recording of the selected device (MainWndMacros.cpp)
  void OnMacroAdd(ui::Notify& msg, int index);
  void OnMacroDelete(ui::Notify& msg, int index);
  void OnMacroRename(ui::Notify& msg, int index);
  void OnMacroSave(ui::Notify& msg, int index);
  void OnMacroCancel(ui::Notify& msg, int index);
  void OnMacroExport(ui::Notify& msg, int index);
  void OnMacroImport(ui::Notify& msg, int index);
  void OnMacroRowButton(ui::Notify& msg, int index);
  void OnMacroMove(ui::Notify& msg, int index);
  void OnMacroDelayEdit(ui::Notify& msg, int index);
  void OnMacroRecordStart(ui::Notify& msg, int index);
  void OnMacroRecordStop(ui::Notify& msg, int index);
  void OnMacroActionMenu(ui::Notify& msg, int index);
  void OnMacroInsertMouse(ui::Notify& msg, int index);
  void OnMacroRecordMenu(ui::Notify& msg, int index);
  void StartMacroRecording(editors::MacroRecorder::Mode mode, editors::MacroRecorder::DelayMode delayMode);
  void OnKeyCaptureFocus(ui::Notify& msg, int index);
  void OnKeyCaptureEnd(ui::Notify& msg, int index);
  // Recording and key capture end (window deactivated, hidden, page or device changed, removal, suspend, quit).
  void StopInputCapture();
  void OnCapturedKey(platform::Set1Code code, bool down);
  void OnCapturedButton(int bit, bool down, QPoint global);
  // The macro names again wherever they are shown (key editor, device).
  void MacroListChanged(device::CQuorantUSBDevice* device);
  // menu commands
  void OnMenuExit(ui::Notify& msg, int index);
  // secondary windows (MainWndWindows.cpp)
  void OnSetBtn(ui::Notify& msg, int index);
  void OnMenuSetWnd(ui::Notify& msg, int index);
  void OnSkinBtn(ui::Notify& msg, int index);
  void OnMenuAbout(ui::Notify& msg, int index);
  void InitSkin();
  void OpenSettingsWindow(bool centred);
  void OpenAboutWindow();
  void ShowModalWindow(ui::WindowImplBase* wnd);
  std::vector<windows::UpdateEntry> BuildUpdateEntries() const;
  void OnFirmwareUpdate(ui::WPARAM productId, ui::LPARAM version);
  bool HandleWindowMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam);
  void RelayUpdateProgress(ui::WPARAM wParam, ui::LPARAM lParam);

  std::array<platform::WorkerThread, kWorkerSlots> m_workers;
  device::Discovery::Table m_table;
  std::unique_ptr<device::Discovery> m_discovery;
  std::atomic<bool> m_firstPassDone{false};
  device::SyncLighting m_syncLighting;
  std::vector<device::CQuorantUSBDevice*> m_devices[4];
  mutable std::mutex m_devicesMutex;  // the synchronised-lighting thread reads the lists
  std::vector<device::CMpDevicePowerUI*> m_powerWidgets;
  std::vector<device::CDeviceOptionUI*> m_items;
  int m_selectedItem = -1;
  int m_lostSelection = -1;  // the selected item whose device went away
  bool m_permissionHelpShown = false;
  bool m_commandFailureShown = false;
  ui::TrayIcon m_tray;
  QPointer<ui::MenuWnd> m_menu;
  platform::PeerBus* m_peerBus = nullptr;
  std::vector<QPointer<ui::WindowImplBase>> m_secondaryWindows;
  QPointer<windows::CSetWnd> m_setWnd;
  QPointer<windows::CAboutWnd> m_aboutWnd;
  QPointer<windows::CSkinFrame> m_skinFrame;
  windows::SkinBackground* m_skinBackground = nullptr;

  QWidget* m_captionButtons[9] = {};
  QWidget* m_noDeviceLink = nullptr;
  QWidget* m_controlLightStatus = nullptr;
  QWidget* m_settingProgress = nullptr;
  QWidget* m_deviceSelectLayout = nullptr;
  QStackedWidget* m_devicePowerSwitch = nullptr;
  QStackedWidget* m_deviceSwitch = nullptr;

  std::array<int32_t, audio::MusicBands::kBins> m_currentSpectrum{};
  audio::MusicBands m_musicBands;
  uint64_t m_spectra = 0;
  uint64_t m_keyboardHandOvers = 0;
  uint64_t m_mouseHandOvers = 0;
  audio::AudioStyles m_audioStyles;
  QPointer<audio::MusicWnd> m_musicWnd;

  unsigned m_instanceMessage = 0;
  unsigned m_peerMessages[4] = {};
  unsigned m_gameMessages[4] = {};
  unsigned m_hookMessages[14] = {};
  std::vector<MessageRoute> m_registeredRoutes;

  bool m_lightsControlled = true;
  bool m_windowActive = false;
  bool m_displayChanged = false;
  bool m_firstShow = false;
  bool m_firstSizeSeen = false;
  bool m_awake = true;
  bool m_previewHidden = false;
  // Live input for macro recording and key capture; what it feeds.
  QPointer<platform::InputCapture> m_inputCapture;
  enum class CaptureTarget { None, Recording, KeyEditor };
  CaptureTarget m_captureTarget = CaptureTarget::None;
  // The device whose profile drop-down changed while timer 1055 runs.
  QPointer<device::CQuorantUSBDevice> m_pendingProfileSwitch;
  bool m_exiting = false;
  int m_languageIndex = -1;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
};

}  // namespace app

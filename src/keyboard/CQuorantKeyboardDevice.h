#pragma once
// The keyboard's device object and page: binds the key picture and the system
// section, keeps the keyboard's settings in memory and in its profile file,
// reads the keyboard's own state when it connects or reports a change and
// writes settings back with the configuration, clock and key-table records.
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/CQuorantUSBDevice.h"
#include "keyboard/ConfigRecord.h"
#include "keyboard/CustomColourFrame.h"
#include "keyboard/DeviceNotification.h"
#include "keyboard/DeviceSetup.h"
#include "keyboard/KeyboardLighting.h"
#include "keyboard/SystemSettingChange.h"
#include "keyboard/SystemSettings.h"
#include "keyboard/screen/ScreenUpload.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/ProfileRecords.h"

namespace keyboard {

class ScreenTab;

class CQuorantKeyboardDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  static constexpr int kKeyShakeMaximum = 4;
  static constexpr int kFrameIntervalMaximum = 65535;
  // What an empty frame-interval edit stands for.
  static constexpr int kDefaultFrameInterval = 100;
  static constexpr int kKeyPickerOptions = 126;
  // Main-window messages: connection done (wParam 0), layout/language switch.
  static constexpr unsigned kConnectedMessage = 0xD07;
  static constexpr unsigned kLanguageMessage = 0xC1A;
  // A key table job that was not sent because the macro image it needs was not taken.
  static constexpr int kKeysKeptForMacros = -300;

  explicit CQuorantKeyboardDevice(QWidget* parent = nullptr);
  ~CQuorantKeyboardDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantKeyboardDevice"); }
  void BuildPage() override;
  void ApplyLightSettings() override;
  void Connect() override;
  void Reload() override;
  // Status record (command 0x1A): only while opened, shown and reachable.
  bool IsReceiverLinked() override { return ReceiverLinkCheck(); }
  int LoadProfileIntoPage(int flag) override;
  void RefreshPage(int flag) override;
  void RefreshKeyList() override;
  void ResetToDefaultProfile() override;
  std::vector<int> ListMacros() override;
  int UploadKeyTable(int bank) override;
  int UploadCurrentKeys(int bank) override;
  int UploadMacros(const std::vector<int>& macros) override;
  int UploadSettings(int profile, int byte0) override;
  void UploadSettingsThen(int profile, int byte0, std::function<void(int)> then) override;
  void LoadLists() override;
  void SelectFunctionTab(int n) override;
  void LoadProfile() override;
  QString GetProfileName() const override;
  void SaveProfile() override;
  void SetKindNumber(int n) override;
  void SetLightEffect(const device::LightInfo& info) override;
  void SetAudioLightSettings(const device::AudioLightInfo& info) override;
  device::AudioLightInfo GetAudioLightSettings() override;
  void SelectKey(int index) override;
  // The live colours on the key map, only on the lighting tab and only when they changed.
  void ShowLedFrame() override;
  void SendLedFrame() override;
  void OnMusicLevels(const int* levels, int count) override;
  void OnExternalValues(const uint32_t* values, int count) override;

  // The lighting thread pair (started by Connect, stopped by the destructor).
  KeyboardLighting& Lighting() { return *m_lighting; }
  // Mode 19: a click on a key of the lighting tab paints it with the single
  // colour; fill paints every key with it (or black). Saved into the
  // profile's current custom group and written to the keyboard.
  bool PaintCustomKey(int keyIndex);
  void FillCustomColours(bool black);
  // The custom colour group: mirrored into the editor, saved into the profile.
  void SetCustomGroup(int group);
  // That group's colours from the profile, into the engine and to the keyboard.
  void ReloadCustomColours();
  const CustomColourFrame::Colours& CustomColours() const { return m_customColours; }
  // Screen follow's grab, on the UI thread: the last colour stays when the grab is empty.
  void SampleScreen();
  bool IsScreenSampling() const;
  bool GetKeyAssignment(int index, uint32_t* current, uint32_t* fallback) const override;
  bool StoreKeyAssignment(int index, uint32_t packed) override;
  QStringList GetMacroNames() const override { return m_macroNames; }

  // Binds the page's controls (run once from BuildPage).
  virtual void BuildPageContent();

  // Configuration record read (active profile and its record) on the worker;
  // with the language flag byte 47 may switch the layout. `then` gets the
  // read's result code on the UI thread, after the page state took the record.
  void ReadConfigRecord(bool languageFlag, std::function<void(int)> then = {});
  // Clock record for the profile, in a configuration bracket (worker-thread work).
  int WriteClock(int profile);
  // The periodic clock refresh: a clock write unless the keyboard is busy.
  void RefreshClock();
  // After a language change: the key picture of the layout index, the list
  // item's LED view and the key texts; with `upload`, the record goes out
  // with the new layout byte.
  void ApplyLayout(bool upload);
  void RefreshKeyTexts() override { RefreshKeyButtons(); }

  // ---- screen ----
  // Upload checks and outcomes (the main window turns them into messages).
  static constexpr int kScreenUploadRefused = -1;  // through the receiver
  static constexpr int kScreenOverCapacity = -2;   // more frames than the keyboard holds
  static constexpr int kScreenAskLongWait = -3;    // over 50 frames: ask first
  static constexpr int kScreenUploadBusy = -4;     // an upload is running
  static constexpr int kScreenNoTab = -5;          // no usable screen or no frames loaded
  static constexpr int kScreenUploadFailed = -6;
  static constexpr int kLongWaitFrames = 50;
  // The Screen tab (made on first use).
  ScreenTab* Screen();
  bool HasScreen() const { return m_screen != nullptr; }
  // The screen size from the information block as last read; loads the frames when the tab shows.
  void UpdateScreenGeometry();
  void OpenScreenTab();
  // The interval edit as it goes to the keyboard (empty 100, at least 60).
  int ReadFrameIntervalEdit();
  void SetFrameInterval(int value, bool flag);
  // "killfocus" of the interval edit: kept in the object and the profile.
  void OnFrameIntervalEdited();
  int CheckScreenUpload(bool all, bool longWait);
  // Starts the upload of all frames or the current one on the worker; `progress`
  // gets the progress messages and, on every way out, the done message. 0 when started.
  int StartScreenUpload(bool all, bool longWait, ui::HWND progress, std::shared_ptr<ScreenUpload> state);
  bool IsScreenUploading() const { return m_screenUploading; }
  // The upload image of every frame (the debug dump).
  std::vector<uint8_t> ScreenUploadImage();

  // A user change of one system value: shown, saved into the profile, and
  // sent to the keyboard when the configuration record carries it. When the
  // keyboard does not take it, the page and the profile go back to what the
  // keyboard holds. `origin` is the control the user changed.
  void ChangeSystemSetting(SystemValue which, int value, QWidget* origin = nullptr);
  // The controls' notifications, by control name (selectchanged, valuechanged, killfocus).
  void OnSystemControl(const QString& name, int index);
  // "reset_repeat_btn": empties the repeat test field.
  void ResetRepeatTest();

  // State, for the page and tests.
  const SystemSettings& GetSystemSettings() const { return m_system; }
  const std::vector<profiles::KeyAssignment>& GetKeyList() const { return m_keyList; }
  profiles::CKeyboardProfiledata& ProfileData() { return m_profile; }
  // The device setup as last read, on the UI thread.
  const DeviceSetup& Setup() const { return m_setupShown; }
  const ConfigRecord& Config() const { return m_config; }
  int GetActiveDeviceProfile() const { return m_activeDeviceProfile; }
  bool IsProfileChanged() const { return m_profileChanged; }
  // One layout index for the whole process, following the interface language.
  static int GetLayoutIndex() { return s_layoutIndex; }
  static void SetLayoutIndex(int index) { s_layoutIndex = index; }
  int GetCapacityFigure() const { return m_capacityFigure; }
  uint16_t GetFrameInterval() const { return m_frameInterval; }
  QString GetProfilePath() const { return QString::fromStdString(m_profilePath); }
  const QStringList& MacroNames() const { return m_macroNames; }
  const QStringList& EffectNames() const { return m_effectNames; }
  const std::vector<int>& EffectCodeTable() const { return m_effectCodes; }
  int ReloadCount() const { return m_reloadCount; }
  int ProfileLoadCount() const { return m_profileLoadCount; }

 protected:
  void OnDeviceNotification(uint16_t code) override;
  // The active profile's identifier: the profile list's, else the list file's (repaired when damaged).
  QString CurrentProfileId();
  // Key reaction effects of the lighting engine; it arrives with the lighting threads.
  virtual void OnKeyReaction(int matrixPosition, bool pressed);

 private:
  ConfigRecord::Settings CurrentSettings() const;
  // The page state takes a configuration record read on the worker.
  void ApplyConfigRead(int result, const ConfigRecord::ReadOutcome& out, bool languageFlag);
  // Queues the configuration-record write from the profile's values.
  void SubmitSettingsUpload(QWidget* origin, int profile, int byte0, std::function<void(int)> then);
  // The record's system values as the keyboard holds them, shown and saved.
  void ShowDeviceSystemValues();
  void RefreshKeyButtons();
  void DeselectKeyPicker();
  // Mirror, music record and (when the mode changed or is 19) the mode start.
  void ApplyLightingMirror(uint8_t previousMode);
  void LoadCustomColours();
  void WriteCustomColours(bool painted);
  void UpdateScreenTimer();

  std::vector<profiles::KeyAssignment> m_keyList;
  std::vector<profiles::KeyAssignment> m_keyListCopy;
  SystemSettings m_system;
  profiles::CKeyboardProfiledata m_profile;
  QPointer<QWidget> m_keySetEditor;
  QPointer<QWidget> m_macroEditor;
  std::atomic<bool> m_profileChanged{false};
  uint16_t m_frameInterval = 0;
  int m_capacityFigure = 0;
  int m_keyShakeMaximum = kKeyShakeMaximum;
  static inline int s_layoutIndex = 0;
  int m_activeDeviceProfile = 0;
  int m_reloadCount = 0;
  int m_profileLoadCount = 0;
  ScreenTab* m_screen = nullptr;
  bool m_screenUploading = false;

  // Whether the last macro image sent was taken (worker thread): a key
  // table is never sent pointing at macros the keyboard does not hold.
  bool m_macroImageTaken = true;
  // The setup and the configuration mirror belong to the command worker; the
  // UI thread sees the setup through the copy each connect hands over.
  DeviceSetup m_setup;
  ConfigRecord m_config;
  DeviceSetup m_setupShown;
  // The record's system values as the keyboard last confirmed them (read or written).
  SystemSettings m_deviceSystem;
  std::string m_profilePath;
  std::string m_lightConfigPath;

  QStringList m_macroNames;
  QStringList m_effectNames;
  std::vector<bool> m_effectVisible;
  std::vector<int> m_effectCodes;
  QStringList m_areaNames;
  QStringList m_customLightNames;
  device::AudioLightInfo m_audioLight;
  std::vector<profiles::LedEffectStep> m_customSteps;

  std::unique_ptr<KeyboardLighting> m_lighting;
  CustomColourFrame::Colours m_customColours{};
  LightingEngine::Leds m_preview{};
  uint64_t m_previewGeneration = 0;
  device::LedColorList m_painted;
  int m_paintedTab = -1;
  QTimer* m_screenTimer = nullptr;
};

}  // namespace keyboard

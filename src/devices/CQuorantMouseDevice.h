#pragma once
// The mouse's device object and page: DPI stages, polling rate and pointer
// values, lighting with its preview on the mouse picture, buttons and macros.
// It keeps the mouse's settings in its profile file and writes them with the
// settings block of the mouse's active profile.
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "device/CQuorantUSBDevice.h"
#include "devices/MouseNotification.h"
#include "devices/MouseSettingsBlock.h"
#include "devices/MouseSetup.h"
#include "devices/RecoilImage.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/ProfileRecords.h"

namespace devices {

class CShootControlUI;
class MouseLighting;

class CQuorantMouseDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  static constexpr int kStages = MouseSettingsBlock::kStages;
  static constexpr int kKeys = MouseButtonMap::kKeys;
  static constexpr int kLeds = 15;
  static constexpr int kSubPages = 5;
  // A macro image that the mouse's memory cannot take: nothing was sent.
  static constexpr int kMacrosTooLarge = -5;
  // A recoil image larger than the mouse's recoil memory: nothing was sent.
  static constexpr int kRecoilTooLarge = -6;

  explicit CQuorantMouseDevice(QWidget* parent = nullptr);
  ~CQuorantMouseDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantMouseDevice"); }
  void BuildPage() override;
  void Connect() override;
  // The read-back: the mouse's active profile and its settings block.
  void Reload() override;
  bool IsReceiverLinked() override { return ReceiverLinkCheck(); }
  int LoadProfileIntoPage(int flag) override;
  void RefreshPage(int flag) override;
  void RefreshKeyList() override;
  void RefreshKeyTexts() override { RefreshKeyList(); }
  void ResetToDefaultProfile() override;
  void ApplyLightSettings() override;
  void LoadLists() override;
  void LoadProfile() override;
  QString GetProfileName() const override { return QString::fromStdString(m_profilePath); }
  void SaveProfile() override;
  void SetLightEffect(const device::LightInfo& info) override;
  int UploadSettings(int profile, int byte0) override;
  void UploadSettingsThen(int profile, int byte0, std::function<void(int)> then) override;
  std::vector<int> ListMacros() override;
  int UploadKeyTable(int bank) override;
  int UploadCurrentKeys(int bank) override;
  int UploadMacros(const std::vector<int>& macros) override;
  bool GetKeyAssignment(int index, uint32_t* current, uint32_t* fallback) const override;
  bool StoreKeyAssignment(int index, uint32_t packed) override;
  QStringList GetMacroNames() const override { return m_macroNames; }
  void SelectKey(int index) override;
  // The function tabs as sub-pages: 1 lighting, 2 buttons, 3 macros, 4 (system) the DPI page.
  void SelectFunctionTab(int n) override;
  int GetFunctionTab() const override;
  void ShowLedFrame() override;
  // The mouse picture of the page (the lighting sub-page's panel).
  QWidget* GetMousePicture() const { return m_picture; }

  // The four guns' recoil image, sent on the command worker in 56-byte
  // reports; `then` gets the result on the UI thread (kRecoilTooLarge at once
  // for an image the mouse cannot hold).
  void UploadRecoil(const RecoilImage::Guns& guns, std::function<void(int)> then);
  // The recoil editor of the page, when the skin has a usable one.
  CShootControlUI* GetShootEditor() const;

  // Binds the page's controls (run once from BuildPage).
  virtual void BuildPageContent();

  // ---- page operations (the main window routes the page's notifications here) ----
  // A DPI, polling or pointer control by name: "selectchanged", "valuechanged",
  // "movevaluechanged" or "killfocus".
  void OnPageControl(const QString& type, const QString& name, int value);
  void SelectSubPage(int n);
  int GetSubPage() const { return m_subPage; }
  void SetCurrentStage(int stage);
  void SetStageLevel(int stage, int level);
  void EnableStage(int stage, bool on);
  // The stage colour as 0xRRGGBB; -1 for a stage out of range.
  int GetStageColour(int stage) const;
  void SetStageColour(int stage, uint32_t rgb);
  void SetPolling(int index);

  // State, for the page and tests.
  const std::vector<profiles::DpiStage>& Stages() const { return m_stages; }
  int CurrentStage() const { return m_stage; }
  const profiles::MouseSystemStages& System() const { return m_system; }
  int GetActiveDeviceProfile() const { return m_activeDeviceProfile; }
  const MouseSetup& Setup() const { return m_setupShown; }
  const std::vector<profiles::KeyAssignment>& GetKeyList() const { return m_keyList; }
  profiles::CMouseProfiledata& ProfileData() { return m_profile; }
  const std::vector<int>& EffectCodeTable() const { return m_effectCodes; }
  MouseLighting& Lighting() { return *m_lighting; }
  // Settings uploads queued since the object was made (the benchmark counts reports per upload).
  int SettingsUploads() const { return m_settingsUploads; }

 protected:
  void OnDeviceNotification(uint16_t code) override;
  QString CurrentProfileId();

 private:
  MouseSettingsBlock::Settings CurrentSettings() const;
  // Stages into the profile, saved, and the settings block sent.
  void CommitStages(QWidget* origin);
  void SubmitSettingsUpload(QWidget* origin, std::function<void(int)> then);
  void ApplyReadBack(const MouseSettingsBlock::ReadOutcome& out, int stageOverride);
  void ReadBack(int stageOverride);
  void ShowLightTooltip();
  std::vector<editors::KeyBinding> Bindings() const;

  profiles::CMouseProfiledata m_profile;
  std::string m_profilePath;
  std::string m_lightConfigPath;
  std::vector<profiles::DpiStage> m_stages;
  int m_stage = 0;
  profiles::MouseSystemStages m_system;
  int m_activeDeviceProfile = 0;
  int m_subPage = 0;
  std::vector<profiles::KeyAssignment> m_keyList;
  std::vector<profiles::KeyAssignment> m_keyListCopy;

  // The setup and the block's mirror belong to the command worker; the UI
  // thread sees the setup through the copy each connect hands over.
  MouseSetup m_setup;
  MouseSettingsBlock m_block;
  MouseSetup m_setupShown;
  bool m_macroImageTaken = true;

  QStringList m_macroNames;
  QStringList m_effectNames;
  std::vector<bool> m_effectVisible;
  std::vector<int> m_effectCodes;
  QStringList m_customLightNames;
  QPointer<QWidget> m_picture;
  QPointer<QWidget> m_keySetHost;
  QPointer<CShootControlUI> m_shootEditor;
  QPointer<QWidget> m_logo;
  std::unique_ptr<MouseLighting> m_lighting;
  uint64_t m_previewGeneration = 0;
  int m_settingsUploads = 0;
};

}  // namespace devices

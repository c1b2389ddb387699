#pragma once
// The mousepad's device object and page: a lighting-only device that runs its
// effects from its light settings block, with a power display that shows the
// phone on its charging pad.
#include <memory>
#include <string>
#include <vector>

#include "device/CQuorantUSBDevice.h"
#include "devices/HeadsetLighting.h"
#include "devices/LightSettingsBlock.h"
#include "profiles/CBasicProfiledata.h"

namespace devices {

class CQuorantMousePadDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  static constexpr int kProfileCount = 4;
  static constexpr unsigned kProfileReadMessage = 3328;
  static constexpr int kLeds = 15;

  explicit CQuorantMousePadDevice(QWidget* parent = nullptr);
  ~CQuorantMousePadDevice() override;

  // The device effect code of each mode; without it no block is uploaded.
  void SetEffectCodes(const LightSettingsBlock::EffectCodes& codes) { m_effectCodes = codes; }

  QString GetClass() const override { return QStringLiteral("QuorantMousePadDevice"); }
  void BuildPage() override;
  void Connect() override;
  // A reload request: the settings block is read back again.
  void Reload() override;
  void ReadStatus() override;
  bool PollsStatus() const override { return true; }
  void LoadProfile() override;
  QString GetProfileName() const override { return QString::fromStdString(m_profilePath); }
  void SaveProfile() override;
  int LoadProfileIntoPage(int flag) override;
  void SetLightEffect(const device::LightInfo& info) override;
  // The profile's light settings, custom effect and per-LED overlays into the light thread.
  void ApplyLightSettings() override;
  int UploadSettings(int profile, int byte0) override;
  // The light thread's colours on the page's LED views (nothing is sent to the mousepad).
  void ShowLedFrame() override;

  virtual void BuildPageContent();
  // The effect list of this kind from "default_light.json": names and visibility for
  // the lighting editor, and the effect-code table of the settings block.
  void LoadLightTable();
  void RefreshPage(int flag) override;
  const LightSettingsBlock& Block() const { return m_block; }
  HeadsetLighting& Lighting() { return *m_lighting; }

 protected:
  // A reload request of the mousepad waits longer, and its reader is given longer to stop.
  int ReloadDelayMs() const override { return 500; }
  int ReaderStopMs() const override { return 1000; }

 private:
  profiles::CBasicProfiledata m_profile;
  std::string m_profilePath;
  // Worker-thread state: the block is read and written only by jobs.
  LightSettingsBlock m_block;
  LightSettingsBlock::EffectCodes m_effectCodes;
  QStringList m_effectNames;
  std::vector<bool> m_effectVisible;
  // The profile the device reported active at the last read (worker side).
  int m_deviceProfile = 0;
  std::unique_ptr<HeadsetLighting> m_lighting;
  uint64_t m_lightGeneration = 0;
};

}  // namespace devices

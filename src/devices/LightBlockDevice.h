#pragma once
// A device whose lighting lives in one light settings block (the headset and
// the mousepad): its shipped effect list, the block read back for the profile
// the device reports active and written to that profile, and its status every
// 5 s for the power display.
#include <QStringList>
#include <vector>

#include "device/CQuorantUSBDevice.h"
#include "devices/LightSettingsBlock.h"

namespace devices {

class LightBlockDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  // Profiles in the device's data area.
  static constexpr int kProfileCount = 4;
  // Main-window message carrying the active profile after a read-back.
  static constexpr unsigned kProfileReadMessage = 3328;

  explicit LightBlockDevice(QWidget* parent = nullptr) : CQuorantUSBDevice(parent) {}

  // The device effect code of each mode; without it no block is uploaded.
  void SetEffectCodes(const LightSettingsBlock::EffectCodes& codes) { m_effectCodes = codes; }
  const LightSettingsBlock& Block() const { return m_block; }

  // A reload request: the settings block is read back again.
  void Reload() override { ReadBlock(); }
  void ReadStatus() override;
  bool PollsStatus() const override { return true; }
  int UploadSettings(int profile, int byte0) override;
  // The effect list of this kind from "default_light.json": names and visibility for
  // the lighting editor, and the effect-code table of the settings block.
  void LoadLightTable();
  void RefreshPage(int flag) override;

 protected:
  // A reload request waits longer than the keyboard's, and the reader is given longer to stop.
  int ReloadDelayMs() const override { return 500; }
  int ReaderStopMs() const override { return 1000; }
  // Reads the block on the worker; a complete read becomes the page's lighting and
  // is saved, anything else keeps the mirror and the mode as they are.
  void ReadBlock();

  // Worker-thread state: the block is read and written only by jobs.
  LightSettingsBlock m_block;
  LightSettingsBlock::EffectCodes m_effectCodes;
  QStringList m_effectNames;
  std::vector<bool> m_effectVisible;
  // The profile the device reported active at the last read (worker side).
  int m_deviceProfile = 0;
};

}  // namespace devices

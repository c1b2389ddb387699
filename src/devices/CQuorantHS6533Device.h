#pragma once
// The headset's device object and page: the light settings block, the status
// for the power display, and the voice, magic-voice and equaliser settings
// through the chip's configuration library. Without the library the sound
// controls are disabled and a note on their tabs says why.
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "device/CQuorantUSBDevice.h"
#include "devices/HeadsetAudio.h"
#include "devices/HeadsetLighting.h"
#include "devices/HeadsetSoundModel.h"
#include "devices/LightReportThrottle.h"
#include "devices/LightSettingsBlock.h"
#include "profiles/CHs6533Profiledata.h"

namespace platform {
class AudioConfCalls;
class AudioConfLibrary;
}  // namespace platform

namespace devices {

class CQuorantHS6533Device : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  // Profiles in the headset's data area.
  static constexpr int kProfileCount = 4;
  static constexpr int kStatusLength = 6;
  // Main-window message carrying the active profile after a read-back.
  static constexpr unsigned kProfileReadMessage = 3328;

  explicit CQuorantHS6533Device(QWidget* parent = nullptr);
  ~CQuorantHS6533Device() override;

  // Where every headset looks for the chip's library (absolute; empty: none).
  static void SetAudioLibraryPath(const std::string& path);
  static std::string AudioLibraryPath();
  // Calls to use instead of loading the library (tests); not owned. Before BuildPage.
  void SetAudioCalls(platform::AudioConfCalls* calls) { m_injectedCalls = calls; }
  // The device effect code of each mode; without it no block is uploaded.
  void SetEffectCodes(const LightSettingsBlock::EffectCodes& codes) { m_effectCodes = codes; }

  QString GetClass() const override { return QStringLiteral("QuorantHS6533Device"); }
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
  void ResetToDefaultProfile() override;
  void SetLightEffect(const device::LightInfo& info) override;
  // The profile's light settings, custom effect and per-LED overlays into the light thread.
  void ApplyLightSettings() override;
  int UploadSettings(int profile, int byte0) override;
  // Shows the frame on the page and sends it to the headset as its twelve light
  // reports; an unchanged frame goes again only after a second.
  void ShowLedFrame() override;
  uint64_t SentLightFrames() const { return m_sentFrames; }
  uint64_t FailedLightFrames() const { return m_failedFrames; }

  virtual void BuildPageContent();
  // The effect list of this kind from "default_light.json": names and visibility for
  // the lighting editor, and the effect-code table of the settings block.
  void LoadLightTable();
  void RefreshPage(int flag) override;

  // A notification of a voice, magic-voice or equaliser control, by its name
  // (case-insensitive) and number. The text id the main window shows, or null.
  const char* OnSoundControl(const QString& name, int index);
  // The chip answered its start-up and has at least one of its devices.
  bool IsSoundAvailable() const { return m_audio && m_audio->LastStart() == HeadsetAudio::Start::Ready; }
  const HeadsetSoundModel* SoundModel() const { return m_sound.get(); }
  const LightSettingsBlock& Block() const { return m_block; }
  HeadsetLighting& Lighting() { return *m_lighting; }

 protected:
  // A reload request of the headset waits longer, and its reader is given longer to stop.
  int ReloadDelayMs() const override { return 500; }
  int ReaderStopMs() const override { return 1000; }

 private:
  void StartAudio();
  void ShowSoundView();
  void ShowSoundAvailability();
  void ReadBlock();
  // Takes the light thread's newest colours into the LED colour list.
  void TakeLightFrame();

  profiles::CHs6533Profiledata m_profile;
  std::string m_profilePath;
  std::unique_ptr<platform::AudioConfLibrary> m_library;
  platform::AudioConfCalls* m_injectedCalls = nullptr;
  std::unique_ptr<HeadsetAudio> m_audio;
  std::unique_ptr<HeadsetSoundModel> m_sound;
  bool m_audioStarted = false;
  // Worker-thread state: the block is read and written only by jobs.
  LightSettingsBlock m_block;
  LightSettingsBlock::EffectCodes m_effectCodes;
  QStringList m_effectNames;
  std::vector<bool> m_effectVisible;
  // The profile the device reported active at the last read (worker side).
  int m_deviceProfile = 0;
  std::unique_ptr<HeadsetLighting> m_lighting;
  uint64_t m_lightGeneration = 0;
  LightReportThrottle m_throttle;
  QElapsedTimer m_frameClock;
  uint64_t m_sentFrames = 0;
  uint64_t m_failedFrames = 0;
};

}  // namespace devices

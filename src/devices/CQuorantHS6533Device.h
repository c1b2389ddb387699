#pragma once
// The headset's device object and page: the light settings block, the status
// for the power display, and the voice, magic-voice and equaliser settings
// through the chip's configuration library. Without the library the sound
// controls are disabled and a note on their tabs says why.
#include <QElapsedTimer>
#include <memory>
#include <string>

#include "devices/HeadsetAudio.h"
#include "devices/HeadsetLighting.h"
#include "devices/HeadsetSoundModel.h"
#include "devices/LightBlockDevice.h"
#include "devices/LightReportThrottle.h"
#include "profiles/CHs6533Profiledata.h"

namespace platform {
class AudioConfCalls;
class AudioConfLibrary;
}  // namespace platform

namespace devices {

class CQuorantHS6533Device : public LightBlockDevice {
  Q_OBJECT
 public:
  static constexpr int kStatusLength = 6;

  explicit CQuorantHS6533Device(QWidget* parent = nullptr);
  ~CQuorantHS6533Device() override;

  // Where every headset looks for the chip's library (absolute; empty: none).
  static void SetAudioLibraryPath(const std::string& path);
  static std::string AudioLibraryPath();
  // Calls to use instead of loading the library (tests); not owned. Before BuildPage.
  void SetAudioCalls(platform::AudioConfCalls* calls) { m_injectedCalls = calls; }

  QString GetClass() const override { return QStringLiteral("QuorantHS6533Device"); }
  void BuildPage() override;
  void Connect() override;
  void LoadProfile() override;
  QString GetProfileName() const override { return QString::fromStdString(m_profilePath); }
  void SaveProfile() override;
  int LoadProfileIntoPage(int flag) override;
  void ResetToDefaultProfile() override;
  void SetLightEffect(const device::LightInfo& info) override;
  // The profile's light settings, custom effect and per-LED overlays into the light thread.
  void ApplyLightSettings() override;
  // Shows the frame on the page and sends it to the headset as its twelve light
  // reports; an unchanged frame goes again only after a second.
  void ShowLedFrame() override;
  uint64_t SentLightFrames() const { return m_sentFrames; }
  uint64_t FailedLightFrames() const { return m_failedFrames; }

  virtual void BuildPageContent();

  // A notification of a voice, magic-voice or equaliser control, by its name
  // (case-insensitive) and number. The text id the main window shows, or null.
  const char* OnSoundControl(const QString& name, int index);
  // The chip answered its start-up and has at least one of its devices.
  bool IsSoundAvailable() const { return m_audio && m_audio->LastStart() == HeadsetAudio::Start::Ready; }
  const HeadsetSoundModel* SoundModel() const { return m_sound.get(); }
  HeadsetLighting& Lighting() { return *m_lighting; }

 private:
  void StartAudio();
  void ShowSoundView();
  void ShowSoundAvailability();
  // Takes the light thread's newest colours into the LED colour list.
  void TakeLightFrame();

  profiles::CHs6533Profiledata m_profile;
  std::string m_profilePath;
  std::unique_ptr<platform::AudioConfLibrary> m_library;
  platform::AudioConfCalls* m_injectedCalls = nullptr;
  std::unique_ptr<HeadsetAudio> m_audio;
  std::unique_ptr<HeadsetSoundModel> m_sound;
  bool m_audioStarted = false;
  std::unique_ptr<HeadsetLighting> m_lighting;
  uint64_t m_lightGeneration = 0;
  LightReportThrottle m_throttle;
  QElapsedTimer m_frameClock;
  uint64_t m_sentFrames = 0;
  uint64_t m_failedFrames = 0;
};

}  // namespace devices

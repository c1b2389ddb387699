#pragma once
// The mousepad's device object and page: a lighting-only device that runs its
// effects from its light settings block, with a power display that shows the
// phone on its charging pad.
#include <memory>
#include <string>

#include "devices/HeadsetLighting.h"
#include "devices/LightBlockDevice.h"
#include "profiles/CBasicProfiledata.h"

namespace devices {

class CQuorantMousePadDevice : public LightBlockDevice {
  Q_OBJECT
 public:
  static constexpr int kLeds = 15;

  explicit CQuorantMousePadDevice(QWidget* parent = nullptr);
  ~CQuorantMousePadDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantMousePadDevice"); }
  void BuildPage() override;
  void Connect() override;
  void LoadProfile() override;
  QString GetProfileName() const override { return QString::fromStdString(m_profilePath); }
  void SaveProfile() override;
  int LoadProfileIntoPage(int flag) override;
  void SetLightEffect(const device::LightInfo& info) override;
  // The profile's light settings, custom effect and per-LED overlays into the light thread.
  void ApplyLightSettings() override;
  // The light thread's colours on the page's LED views (nothing is sent to the mousepad).
  void ShowLedFrame() override;

  virtual void BuildPageContent();
  HeadsetLighting& Lighting() { return *m_lighting; }

 private:
  profiles::CBasicProfiledata m_profile;
  std::string m_profilePath;
  std::unique_ptr<HeadsetLighting> m_lighting;
  uint64_t m_lightGeneration = 0;
};

}  // namespace devices

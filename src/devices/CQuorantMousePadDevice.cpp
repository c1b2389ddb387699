/*
 * Loads and saves the mousepad's profile file and feeds the profile's light settings into a
 * HeadsetLighting instance, whose snapshots ShowLedFrame copies into the shared LED colour list
 * for the page. Connect runs the steps in order: load the profile into the page, read the device
 * information, reload, then start the light thread. The destructor stops the lighting before it
 * stops the command worker.
 */
#include "devices/CQuorantMousePadDevice.h"

#include <QLoggingCategory>
#include <algorithm>
#include <memory>
#include <mutex>

#include "profiles/ProfileFolders.h"

Q_LOGGING_CATEGORY(lcMousepad, "corvane.devices.mousepad", QtWarningMsg)

namespace devices {

CQuorantMousePadDevice::CQuorantMousePadDevice(QWidget* parent) : LightBlockDevice(parent) {
  setProperty("class", GetClass());
  // The lighting gets a callback that reports whether the command link is open.
  m_lighting = std::make_unique<HeadsetLighting>(kLeds, HeadsetLighting::Wave::Mousepad,
                                                 [this] { return GetCommandLink().IsOpened(); });
}

CQuorantMousePadDevice::~CQuorantMousePadDevice() {
  // Lighting stops first, so its callback no longer queries the link while the commands shut down.
  m_lighting->Stop();
  StopCommands();
}

void CQuorantMousePadDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantMousePadDevice::BuildPageContent() {
  CQuorantUSBDevice::BuildPage();
  RefreshPage(1);
}

void CQuorantMousePadDevice::LoadProfile() {
  const std::string folder = GetProfileFolder().toStdString();
  // The profile path is the folder, the active profile id and ".Json".
  m_profilePath = profiles::ProfileFolders::FileInFolder(folder, GetActiveProfileId().toStdString(), ".Json");
  m_profile.SetProfilePath(m_profilePath);
  m_profile.SetDefaultPath(GetDefaultProfilePath().toStdString());
  m_profile.SetLightConfigPath(folder + GetLightName().toStdString() + ".config");
}

void CQuorantMousePadDevice::SaveProfile() {
  // With no path (LoadProfile has not run), nothing is saved.
  if (m_profilePath.empty()) return;
  if (!m_profile.Save()) qCWarning(lcMousepad) << "profile not saved" << m_profilePath.c_str();
}

int CQuorantMousePadDevice::LoadProfileIntoPage(int) {
  LoadProfile();
  // The light settings are applied even when no file was loaded, and the result is 1 either way.
  if (!m_profilePath.empty()) m_profile.Load(m_profilePath);
  ApplyLightSettings();
  return 1;
}

void CQuorantMousePadDevice::SetLightEffect(const device::LightInfo& info) {
  CQuorantUSBDevice::SetLightEffect(info);
  m_profile.SetLightInfo(info);
  m_lighting->Apply(info, m_profile.GetCustomEffect());
}

void CQuorantMousePadDevice::ApplyLightSettings() {
  // This calls the base setter, not the override, so the profile is not written back to itself and
  // the effect is not applied twice.
  CQuorantUSBDevice::SetLightEffect(m_profile.GetLightInfo());
  m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
  m_lighting->Apply(GetLightInfo(), m_profile.GetCustomEffect());
  m_lighting->ReplaceOverlays(m_profile.GetLightList());
}

void CQuorantMousePadDevice::ShowLedFrame() {
  // While synchronised the common effect fills the list instead.
  HeadsetLighting::Leds leds;
  if (!GetCommandLink().IsSynchronised() && m_lighting->TakeSnapshot(leds, m_lightGeneration)) {
    std::lock_guard lock(LightLock());
    device::LedColorList& list = GetLedColors();
    // Only the LEDs both lists share are copied, so the rest of a longer list keep their colours.
    std::copy_n(leds.begin(), std::min(list.size(), leds.size()), list.begin());
  }
  CQuorantUSBDevice::ShowLedFrame();
}

void CQuorantMousePadDevice::Connect() {
  LoadProfileIntoPage(1);
  ReadDeviceInformationJob();
  Reload();
  m_lighting->Start();
  // The list item reads the status now and every 5 s.
}

}  // namespace devices

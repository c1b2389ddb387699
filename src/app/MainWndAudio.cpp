// The main window's sound duties: starting capture once the window is up,
// the spectra it receives, the band levels it hands to the devices, and
// stopping capture before the window and the devices go.
#include <algorithm>
#include <cstring>

#include "app/CMainWnd.h"
#include "app/Debug.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioRecorImpl.h"
#include "audio/MusicWnd.h"
#include "device/CQuorantUSBDevice.h"
#include "platform/Folders.h"

namespace app {

using device::CQuorantUSBDevice;

namespace {
// Positions in the kind table (device/DeviceKind.h).
constexpr int kMouseKind = 0;
constexpr int kKeyboardKind = 1;
}  // namespace

void CMainWnd::StartAudioCapture() {
  auto& recorder = audio::CAudioRecorImpl::Instance();
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kSetTarget,
                   static_cast<std::intptr_t>(GetHWND()));
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kStart, 0);
}

void CMainWnd::StopAudioCapture() {
  // Joined here, before any device object or this window is taken apart.
  auto& recorder = audio::CAudioRecorImpl::Instance();
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kSetTarget, 0);
  audio::CAudioManager::Instance().Stop();
}

void CMainWnd::OnSpectrumData(const QByteArray& bytes) {
  const size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), sizeof(m_currentSpectrum));
  std::memcpy(m_currentSpectrum.data(), bytes.constData(), n);
  std::memset(reinterpret_cast<char*>(m_currentSpectrum.data()) + n, 0, sizeof(m_currentSpectrum) - n);
  ProcessSpectrum();
}

void CMainWnd::ProcessSpectrum() {
  ++m_spectra;
  // The first connected device of each kind takes the levels. A device is one
  // object whether it talks on its cable or through its receiver, so its
  // bands are updated once per spectrum.
  auto firstConnected = [this](int kind) -> CQuorantUSBDevice* {
    for (CQuorantUSBDevice* d : m_devices[kind])
      if (d->GetCommandLink().IsOpened()) return d;
    return nullptr;
  };
  CQuorantUSBDevice* keyboard = firstConnected(kKeyboardKind);
  CQuorantUSBDevice* mouse = firstConnected(kMouseKind);
  const bool keyboardPresent = keyboard != nullptr;
  const bool mousePresent = mouse != nullptr;
  const audio::MusicBands::Result due = m_musicBands.Process(m_currentSpectrum.data(), keyboardPresent, mousePresent);
  if (due.keyboard && keyboard) {
    keyboard->OnMusicLevels(m_musicBands.KeyboardHandOver().data(), audio::MusicBands::kBins);
    ++m_keyboardHandOvers;
  }
  if (due.mouse && mouse) {
    mouse->OnMusicLevels(m_musicBands.MouseHandOver().data(), audio::MusicBands::kBins);
    ++m_mouseHandOvers;
  }
}

QString CMainWnd::AudioReport() const {
  const audio::CAudioManager::Stats s = audio::CAudioManager::Instance().GetStats();
  return QString(
             "audio running=%1 device=%2 rate=%3 channels=%4 packets=%5 dropped=%6 peak_bin=%7 peak=%8 "
             "spectra=%9 keyboard_levels=%10 mouse_levels=%11")
      .arg(s.running ? 1 : 0)
      .arg(s.device.empty() ? QString("-") : QString::fromStdString(s.device))
      .arg(s.format.rate)
      .arg(s.format.channels)
      .arg(s.packets)
      .arg(s.dropped)
      .arg(s.peakBin)
      .arg(s.peakValue)
      .arg(m_spectra)
      .arg(m_keyboardHandOvers)
      .arg(m_mouseHandOvers);
}

void CMainWnd::LoadAudioStyles() {
  m_audioStyles.SetPaths(platform::Folders::UserDataFolder() + audio::AudioStyles::kFileName,
                         platform::Folders::DefaultDataFolder() + audio::AudioStyles::kFileName);
  m_audioStyles.Load();
}

audio::MusicWnd* CMainWnd::MusicWindow() const {
  return m_musicWnd && !m_musicWnd->IsDestroyed() ? m_musicWnd.data() : nullptr;
}

bool CMainWnd::ResetAudioStyles() { return m_audioStyles.Reset(); }

void CMainWnd::OnMusicSettingBtn(ui::Notify&, int) {
  if (MusicWindow()) return;
  auto* wnd = new audio::MusicWnd(this);
  QString why;
  if (!wnd->Create(this, "  ", &why)) {
    qCWarning(lcApp) << "music window:" << why;
    delete wnd;
    return;
  }
  if (!wnd->HasControls()) {
    qCWarning(lcApp) << audio::MusicWnd::kMissingControls;
    delete wnd;
    return;
  }
  m_musicWnd = wnd;
  wnd->SetDPI(m_pm.GetDPI());
  wnd->SetRecord(m_audioStyles.Record());
  const double scale = m_pm.Scale();
  wnd->resize(qRound(audio::MusicWnd::kWidth * scale), qRound(audio::MusicWnd::kHeight * scale));
  wnd->CenterWindow();
  connect(wnd, &audio::MusicWnd::Finished, this, [this, wnd](int result) {
    // Cancelled, the file stays as it is.
    if (result == ui::IDOK) m_audioStyles.Save(wnd->GetRecord());
  });
  m_secondaryWindows.push_back(wnd);
  ShowModalWindow(wnd);
}

}  // namespace app

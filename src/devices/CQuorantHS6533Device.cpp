/*
 * Runs the headset's page: frames from a background lighting object are shown and sent to the
 * headset, and the voice, magic-voice and equaliser controls are wired to the chip's configuration
 * calls. The library path is one process-wide value behind a mutex, read once per device when the
 * page is built. BuildPage builds the inherited page, then StartAudio creates HeadsetAudio over
 * injected or loaded calls and a HeadsetSoundModel over it and the profile. Every sound control
 * notification then goes to the model, and the page is redrawn from the model's view. Profile
 * loads push light settings to the lighting and the profile's sound to the chip.
 */
#include "devices/CQuorantHS6533Device.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <algorithm>
#include <mutex>

#include "platform/AudioConfLibrary.h"
#include "profiles/ProfileFolders.h"
#include "ui/ControlName.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcHeadset, "corvane.devices.headset", QtWarningMsg)

namespace devices {

namespace {
constexpr char kProfileExtension[] = ".Json";
// Count of equaliser option buttons, numbered 1 to 13 on the page.
constexpr int kEqOptions = 13;

// Shared by every headset object; each read and write of the path takes this mutex.
std::mutex g_pathMutex;
std::string g_libraryPath;

// Control names are matched without regard to case, whole or by prefix.
bool Is(const QString& name, const char* control) { return name.compare(QLatin1String(control), Qt::CaseInsensitive) == 0; }
bool Starts(const QString& name, const char* prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }
}  // namespace

void CQuorantHS6533Device::SetAudioLibraryPath(const std::string& path) {
  std::lock_guard lock(g_pathMutex);
  g_libraryPath = path;
}

std::string CQuorantHS6533Device::AudioLibraryPath() {
  std::lock_guard lock(g_pathMutex);
  return g_libraryPath;
}

CQuorantHS6533Device::CQuorantHS6533Device(QWidget* parent) : LightBlockDevice(parent) {
  setProperty("class", GetClass());
  // The predicate captures this to ask whether the command link is open, which is why the
  // destructor stops the lighting before anything else.
  m_lighting = std::make_unique<HeadsetLighting>(HeadsetLightReports::kLeds, HeadsetLighting::Wave::Headset,
                                                 [this] { return GetCommandLink().IsOpened(); });
  // Started here so that elapsed milliseconds serve as the timestamps the frame throttle compares.
  m_frameClock.start();
}

CQuorantHS6533Device::~CQuorantHS6533Device() {
  m_lighting->Stop();
  StopCommands();
}

void CQuorantHS6533Device::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantHS6533Device::BuildPageContent() {
  // The inherited page is built and refreshed before StartAudio, whose view updates look up the
  // sound controls by name.
  CQuorantUSBDevice::BuildPage();
  RefreshPage(1);
  StartAudio();
}

// ---- sound ---------------------------------------------------------------------

void CQuorantHS6533Device::StartAudio() {
  // The library is loaded once, when the page is created.
  if (m_audioStarted) return;
  // Set before anything can fail, so a missing or broken library is not tried again when the page
  // is built again.
  m_audioStarted = true;
  // Injected calls take precedence. The library is tried only without them and with a non-empty
  // path, and after a failed open calls stays null.
  platform::AudioConfCalls* calls = m_injectedCalls;
  if (!calls) {
    const std::string path = AudioLibraryPath();
    if (!path.empty()) {
      auto library = std::make_unique<platform::AudioConfLibrary>();
      std::string why;
      if (library->Open(path, &why)) {
        // m_library owns the loaded library for the device's lifetime; HeadsetAudio gets only the
        // raw pointer.
        m_library = std::move(library);
        calls = m_library.get();
      } else {
        qCInfo(lcHeadset).noquote() << "no sound settings:" << QString::fromStdString(why);
      }
    }
  }
  // m_audio is created even with null calls, so after StartAudio the availability checks rest on
  // LastStart rather than on m_audio existing.
  m_audio = std::make_unique<HeadsetAudio>(calls);
  const HeadsetAudio::Start start = m_audio->Begin();
  if (start == HeadsetAudio::Start::Ready && !m_audio->FeaturesComplete())
    qCWarning(lcHeadset) << "UpdateAPOAvailable failed!";
  if (start == HeadsetAudio::Start::InitFailed) qCWarning(lcHeadset) << "ConfLibInit called failed!";
  // The model edits m_profile through its reference and saves it through this callback.
  m_sound = std::make_unique<HeadsetSoundModel>(*m_audio, m_profile, [this] { SaveProfile(); });
  ShowSoundAvailability();
  if (IsSoundAvailable()) {
    m_sound->ShowChip();
    ShowSoundView();
  }
}

void CQuorantHS6533Device::ShowSoundAvailability() {
  // Recording and playback count only when the start succeeded. The note's text id tells an init
  // failure apart from any other unavailability, including a call before StartAudio while m_audio
  // is still null.
  const bool ready = IsSoundAvailable();
  const bool recording = ready && m_audio->HasRecording();
  const bool playback = ready && m_audio->HasPlayback();
  const char* note = nullptr;
  if (!ready) note = m_audio && m_audio->LastStart() == HeadsetAudio::Start::InitFailed ? "hs_sound_init_failed" : "hs_sound_unavailable";
  const QString text = note ? ui::ResourceManager::Instance().GetText(QString::fromLatin1(note)) : QString();
  // The same note goes to all three sound tabs and is hidden once sound is ready.
  for (const char* name : {"hs_sound_note_voice", "hs_sound_note_magic", "hs_sound_note_71"}) {
    if (auto* label = qobject_cast<QLabel*>(FindChildControl(QString::fromLatin1(name)))) {
      if (note) label->setText(text);
      label->setVisible(note != nullptr);
    }
  }
  auto enable = [this](const char* name, bool on) {
    if (QWidget* w = FindChildControl(QString::fromLatin1(name))) w->setEnabled(on);
  };
  enable("hs_voice_panel", ready);
  enable("hs_mic_row", recording);
  // The monitor row also needs monitorKnown from the chip's current values.
  enable("hs_monitor_row", recording && m_audio->Current().monitorKnown);
  // Here the custom layout follows playback alone; ShowSoundView also requires customEnabled.
  for (const char* name : {"hs_eq_row_a", "hs_eq_row_b", "hs_band_row", "custom_eq_option_layout"}) enable(name, playback);
  enable("hs_magic_panel", ready && m_audio->MagicVoiceSupported());
  enable("hs_virtual71_panel", playback);
}

void CQuorantHS6533Device::ShowSoundView() {
  if (!m_sound) return;
  // Writes the model's view into the controls under QSignalBlocker, so setting a value does not
  // emit the widget's own signals.
  const HeadsetSoundModel::View& v = m_sound->GetView();
  auto check = [this](const QString& name, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(FindChildControl(name))) {
      const QSignalBlocker block(b);
      // An exclusive option is cleared only with its exclusivity lifted for the moment.
      const bool exclusive = b->autoExclusive();
      if (!on && exclusive) b->setAutoExclusive(false);
      b->setChecked(on);
      if (!on && exclusive) b->setAutoExclusive(true);
    }
  };
  auto slide = [this](const QString& name, int value) {
    if (auto* s = qobject_cast<QAbstractSlider*>(FindChildControl(name))) {
      const QSignalBlocker block(s);
      s->setValue(value);
    }
  };
  auto text = [this](const char* name, const std::string& t) {
    if (auto* l = qobject_cast<QLabel*>(FindChildControl(QString::fromLatin1(name)))) l->setText(QString::fromStdString(t));
  };
  check(QStringLiteral("6533_MicIn_option"), v.micOn);
  slide(QStringLiteral("6533_MicIn_slider"), v.micLevel);
  text("6533_MicIn_value", v.micDb);
  check(QStringLiteral("6533_MicMoniter_option"), v.monitorOn);
  slide(QStringLiteral("6533_MicMoniter_slider"), v.monitorLevel);
  text("6533_MicMoniter_value", v.monitorDb);
  check(QStringLiteral("magic_enable_option"), v.magicOn);
  // Option n is checked only when the view's voice equals n; a value outside 1 to kMagicVoices
  // leaves every option clear.
  for (int n = 1; n <= HeadsetAudio::kMagicVoices; ++n) check(ui::ControlName::Make(QStringLiteral("magic_option_"), n), v.magicVoice == n);
  // The same holds for the 13 equaliser options numbered from 1, while the band sliders below are
  // numbered from 0.
  for (int n = 1; n <= kEqOptions; ++n) check(ui::ControlName::Make(QStringLiteral("6533_eq_option_"), n), v.eqType == n);
  for (int b = 0; b < HeadsetAudio::kBands; ++b)
    slide(ui::ControlName::Make(QStringLiteral("6533_eq_hz_slider_"), b), v.bands[static_cast<size_t>(b)]);
  if (QWidget* custom = FindChildControl(QStringLiteral("custom_eq_option_layout")))
    custom->setEnabled(v.customEnabled && IsSoundAvailable() && m_audio->HasPlayback());
  if (auto* combo = qobject_cast<QComboBox*>(FindChildControl(QStringLiteral("custom_eq_name_combo")))) {
    const QSignalBlocker block(combo);
    // The combo is refilled from the view on every call; a curveIndex of -1 leaves no entry
    // selected.
    combo->clear();
    for (const std::string& name : v.curveNames) combo->addItem(QString::fromStdString(name));
    combo->setCurrentIndex(v.curveIndex);
  }
}

const char* CQuorantHS6533Device::OnSoundControl(const QString& name, int index) {
  // Before StartAudio, or while the chip is unavailable, nothing is sent and null is returned.
  if (!m_sound || !IsSoundAvailable()) return nullptr;
  QWidget* sender = FindChildControl(name);
  // A sender that is not a button reads as unchecked, and one that is not a slider reads as 0.
  auto checked = [sender] {
    auto* b = qobject_cast<QAbstractButton*>(sender);
    return b && b->isChecked();
  };
  auto value = [sender] {
    auto* s = qobject_cast<QAbstractSlider*>(sender);
    return s ? s->value() : 0;
  };
  const char* message = nullptr;
  // Whole names are tested first, then prefixes, whose number arrives in index.
  if (Is(name, "6533_MicIn_option")) {
    m_sound->MicOption(checked());
  } else if (Is(name, "6533_MicIn_slider")) {
    m_sound->MicSlider(value());
  } else if (Is(name, "6533_MicMoniter_option")) {
    m_sound->MonitorOption(checked());
  } else if (Is(name, "6533_MicMoniter_slider")) {
    m_sound->MonitorSlider(value());
  } else if (Is(name, "magic_enable_option")) {
    m_sound->MagicEnable(checked());
  } else if (Starts(name, "magic_option_")) {
    m_sound->MagicOption(index);
  } else if (Starts(name, "6533_eq_option_")) {
    m_sound->EqOption(index);
  } else if (Starts(name, "6533_eq_hz_slider_")) {
    m_sound->BandMoved(index, value());
  } else if (Is(name, "custom_eq_name_combo")) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (combo) m_sound->ChooseCurve(combo->currentIndex());
  } else if (Is(name, "hs_EQ_btn_save")) {
    auto* edit = qobject_cast<QLineEdit*>(FindChildControl(QStringLiteral("custom_eq_name_edit")));
    // The curve name is the edit's trimmed text, or empty without the edit. Only a refused save
    // keeps the text and returns the message id.
    const std::string curve = edit ? edit->text().trimmed().toStdString() : std::string();
    if (m_sound->SaveCurve(curve) == HeadsetSoundModel::SaveResult::Refused) {
      message = "message_text_5";
    } else if (edit) {
      edit->clear();
    }
  } else if (Is(name, "hs_EQ_btn_delete")) {
    m_sound->DeleteCurve();
  }
  // A write the chip refused puts the control back to what the chip has.
  ShowSoundView();
  return message;
}

// ---- profile ---------------------------------------------------------------------

void CQuorantHS6533Device::LoadProfile() {
  // The profile file is built from the folder, the active id and the .Json extension, and the
  // light config from the light name plus .config in the same folder.
  const std::string folder = GetProfileFolder().toStdString();
  m_profilePath = profiles::ProfileFolders::FileInFolder(folder, GetActiveProfileId().toStdString(), kProfileExtension);
  m_profile.SetProfilePath(m_profilePath);
  m_profile.SetDefaultPath(GetDefaultProfilePath().toStdString());
  m_profile.SetLightConfigPath(folder + GetLightName().toStdString() + ".config");
}

void CQuorantHS6533Device::SaveProfile() {
  // Until LoadProfile has set a path, nothing is written.
  if (m_profilePath.empty()) return;
  if (!m_profile.Save()) qCWarning(lcHeadset) << "profile not saved" << m_profilePath.c_str();
}

// The flag is ignored and the result is always 1.
int CQuorantHS6533Device::LoadProfileIntoPage(int) {
  LoadProfile();
  if (!m_profilePath.empty()) m_profile.Load(m_profilePath);
  // Lights are applied before sound, and sound only when the chip is ready.
  ApplyLightSettings();
  // The profile's sound goes to the chip, and the page shows what the chip then holds.
  if (m_sound && IsSoundAvailable()) {
    m_sound->ApplyProfile();
    ShowSoundAvailability();
    ShowSoundView();
  }
  return 1;
}

void CQuorantHS6533Device::ResetToDefaultProfile() {
  // The default profile is loaded, written over the active profile's file, then read back through
  // LoadProfileIntoPage so the page, lights and chip follow it.
  m_profile.Load(GetDefaultProfilePath().toStdString());
  SaveProfile();
  LoadProfileIntoPage(1);
}

void CQuorantHS6533Device::SetLightEffect(const device::LightInfo& info) {
  CQuorantUSBDevice::SetLightEffect(info);
  m_profile.SetLightInfo(info);
  m_lighting->Apply(info, m_profile.GetCustomEffect());
}

void CQuorantHS6533Device::ApplyLightSettings() {
  // The base SetLightEffect is used so the profile is not rewritten with its own info. The
  // lighting then gets the custom effect that LoadLightConfig has just read.
  CQuorantUSBDevice::SetLightEffect(m_profile.GetLightInfo());
  m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
  m_lighting->Apply(GetLightInfo(), m_profile.GetCustomEffect());
  // The profile's per-LED overlays replace those the lighting held.
  m_lighting->ReplaceOverlays(m_profile.GetLightList());
}

// ---- device ------------------------------------------------------------------------

void CQuorantHS6533Device::Connect() {
  // The profile comes first so the light settings are in place before the lighting starts.
  LoadProfileIntoPage(1);
  ReadDeviceInformationJob();
  ReadBlock();
  m_lighting->Start();
  // The list item reads the status now and every 5 s.
}

void CQuorantHS6533Device::TakeLightFrame() {
  // While synchronised the common effect fills the list instead.
  if (GetCommandLink().IsSynchronised()) return;
  HeadsetLighting::Leds leds;
  // The generation counter goes to TakeSnapshot on each call; without a snapshot the list keeps
  // its colours.
  if (!m_lighting->TakeSnapshot(leds, m_lightGeneration)) return;
  std::lock_guard lock(LightLock());
  device::LedColorList& list = GetLedColors();
  // Copies only as many LEDs as both lists hold.
  std::copy_n(leds.begin(), std::min(list.size(), leds.size()), list.begin());
}

void CQuorantHS6533Device::ShowLedFrame() {
  TakeLightFrame();
  CQuorantUSBDevice::ShowLedFrame();
  if (!IsLightsControlled()) return;
  CommandLink& link = GetCommandLink();
  if (!link.IsOpened()) return;
  // Sent on the handle itself, outside the command exchanges; a closing channel keeps it alive until done.
  const std::shared_ptr<platform::hid::Connection> connection = link.CableChannel().GetConnection();
  if (!connection) return;
  // The colours are copied under the lock and the report is built outside it, so the lock is not
  // held across the send.
  device::LedColorList leds;
  {
    std::lock_guard lock(LightLock());
    leds = GetLedColors();
  }
  const HeadsetLightReports::Frame frame = HeadsetLightReports::Build(leds);
  const int64_t now = m_frameClock.elapsed();
  // Timestamps are milliseconds since construction.
  if (!m_throttle.Due(frame, now)) return;
  // A failed send is only counted; the throttle hears through Sent only of frames that went out.
  if (HeadsetLightReports::Send(*connection, frame)) {
    m_throttle.Sent(frame, now);
    ++m_sentFrames;
  } else {
    ++m_failedFrames;
  }
}

}  // namespace devices

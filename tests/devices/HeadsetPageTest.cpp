// The headset page on the simulated chip: what it shows, what its controls
// write, and the note and disabled controls without a usable library.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "RecordingConfLib.h"
#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"
#include "devices/CQuorantHS6533Device.h"
#include "ui/DialogBuilder.h"

using devices::CQuorantHS6533Device;

namespace {

// Short names for the two flows the recording library keeps its properties under: P for playback,
// R for recording.
constexpr int P = platform::kPlaybackFlow, R = platform::kRecordingFlow;

// Builder callback that makes the headset page for its layout tag, compared without regard to
// case; any other tag gets null.
class HeadsetTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantHS6533Device"), Qt::CaseInsensitive) == 0)
      return new CQuorantHS6533Device(parent);
    return nullptr;
  }
};

class HeadsetPage : public ::testing::Test {
 protected:
  // Each test gets its own empty XDG_DATA_HOME. The library path is set through a static call, so
  // it is cleared here; otherwise it would carry over from the test that sets it.
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    CQuorantHS6533Device::SetAudioLibraryPath({});
  }
  // Builds the page from its layout and takes ownership of the root only if it is the headset
  // page. It then sets the kind text, active profile and audio calls before building and loading
  // profile 1. Passing null gives the page no audio library.
  void Build(platform::AudioConfCalls* calls) {
    HeadsetTags tags;
    ui::DialogBuilder builder(&tags);
    QString why;
    QWidget* root = builder.Create("XML\\DeviceXml\\hs6533device.xml", nullptr, &why);
    ASSERT_NE(root, nullptr) << why.toStdString();
    page.reset(qobject_cast<CQuorantHS6533Device*>(root));
    ASSERT_TRUE(page);
    page->SetKindText("HD");
    page->SetActiveProfileId("p1");
    page->SetAudioCalls(calls);
    page->BuildPage();
    page->LoadProfileIntoPage(1);
  }
  // Finds a descendant by object name; null if none exists or it is not a T.
  template <typename T = QWidget>
  T* Child(const char* name) const {
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  // Uses isHidden rather than isVisible because the page is never shown on screen, so isVisible
  // would be false for every label.
  bool NoteShown(const char* name) const { return Child<QLabel>(name) && !Child<QLabel>(name)->isHidden(); }

  // Declared before the page, so the page is destroyed first and the data directory stays valid
  // for its whole life.
  QTemporaryDir data;
  std::unique_ptr<CQuorantHS6533Device> page;
};

TEST_F(HeadsetPage, WithoutTheLibraryTheSoundTabsCarryTheNoteAndActNot) {
  Build(nullptr);
  EXPECT_FALSE(page->IsSoundAvailable());
  // Each of the three sound tabs must show its own note, and the note must carry some text.
  for (const char* note : {"hs_sound_note_voice", "hs_sound_note_magic", "hs_sound_note_71"}) {
    EXPECT_TRUE(NoteShown(note)) << note;
    EXPECT_FALSE(Child<QLabel>(note)->text().isEmpty());
  }
  for (const char* panel : {"hs_voice_panel", "hs_magic_panel", "hs_virtual71_panel"})
    EXPECT_FALSE(Child(panel)->isEnabled()) << panel;
  // With no library, even a preset choice gives back no message key.
  EXPECT_EQ(page->OnSoundControl("6533_eq_option_4", 4), nullptr);
}

TEST_F(HeadsetPage, ALibraryPathThatIsNotAbsoluteIsNotLoaded) {
  // A relative file name is refused, so the page behaves as if no library were set.
  CQuorantHS6533Device::SetAudioLibraryPath("libcorvane_fakeconf.so");
  Build(nullptr);
  EXPECT_FALSE(page->IsSoundAvailable());
  EXPECT_TRUE(NoteShown("hs_sound_note_voice"));
}

TEST_F(HeadsetPage, AnInitFailureDisablesTheControlsWithItsOwnNote) {
  devtest::RecordingConfLib lib;
  // An init result of 3 makes the start fail; the voice note must then contain the word start.
  lib.store.SetInitResult(3);
  Build(&lib);
  EXPECT_FALSE(page->IsSoundAvailable());
  EXPECT_TRUE(NoteShown("hs_sound_note_voice"));
  EXPECT_NE(Child<QLabel>("hs_sound_note_voice")->text().indexOf("start"), -1)
      << Child<QLabel>("hs_sound_note_voice")->text().toStdString();
  EXPECT_FALSE(Child("hs_voice_panel")->isEnabled());
}

TEST_F(HeadsetPage, ShowsTheProfileAsTheChipTookIt) {
  devtest::RecordingConfLib lib;
  Build(&lib);
  ASSERT_TRUE(page->IsSoundAvailable());
  EXPECT_FALSE(NoteShown("hs_sound_note_voice"));
  // The default profile: microphone on at 80, monitoring off at 50.
  EXPECT_EQ(lib.store.Get(R, "VolumeScalarControl", -1), "0.80");
  EXPECT_EQ(Child<QAbstractSlider>("6533_MicIn_slider")->value(), 80);
  // Level 80 shows as 1.60 dB; the model test pins 60 and 40 to -8.80 and -19.20 dB.
  EXPECT_EQ(Child<QLabel>("6533_MicIn_value")->text(), "1.60 dB");
  EXPECT_TRUE(Child<QAbstractButton>("6533_MicIn_option")->isChecked());
  EXPECT_FALSE(Child<QAbstractButton>("6533_MicMoniter_option")->isChecked());
  EXPECT_TRUE(Child("hs_magic_panel")->isEnabled());
}

TEST_F(HeadsetPage, APresetShowsItsBandsAndABandMoveMakesItCustom) {
  devtest::RecordingConfLib lib;
  Build(&lib);
  // Preset 4 puts -7 on its sixth band, the slider at index 5.
  EXPECT_EQ(page->OnSoundControl("6533_eq_option_4", 4), nullptr);
  EXPECT_TRUE(Child<QAbstractButton>("6533_eq_option_4")->isChecked());
  EXPECT_EQ(Child<QAbstractSlider>("6533_eq_hz_slider_5")->value(), -7);
  EXPECT_FALSE(Child("custom_eq_option_layout")->isEnabled());
  // The test moves the slider and then calls the handler itself with band index 5; the write lands
  // on the 1-based EQ_Slider6.
  Child<QAbstractSlider>("6533_eq_hz_slider_5")->setValue(3);
  page->OnSoundControl("6533_eq_hz_slider_5", 5);
  EXPECT_EQ(lib.store.Get(P, "EQ_Slider6"), "3");
  // Option 13 is the custom choice. A band move under a preset selects it, unchecks the preset and
  // enables the curve controls.
  EXPECT_TRUE(Child<QAbstractButton>("6533_eq_option_13")->isChecked());
  EXPECT_FALSE(Child<QAbstractButton>("6533_eq_option_4")->isChecked());
  EXPECT_TRUE(Child("custom_eq_option_layout")->isEnabled());
}

TEST_F(HeadsetPage, ARefusedWriteOrSavePutsTheControlsBack) {
  devtest::RecordingConfLib lib;
  Build(&lib);
  // MuteControl now fails, so unchecking the microphone is tried, refused, and the box is checked
  // again.
  lib.store.FailProperty("MuteControl");
  auto* mic = Child<QAbstractButton>("6533_MicIn_option");
  mic->setChecked(false);
  page->OnSoundControl("6533_MicIn_option", 0);
  EXPECT_TRUE(mic->isChecked());
  EXPECT_EQ(page->OnSoundControl("hs_EQ_btn_save", 0), std::string("message_text_5"));  // no name, nothing selected
  // The name is trimmed before it is stored, and the edit is emptied after a save that succeeds.
  Child<QLineEdit>("custom_eq_name_edit")->setText(" warm ");
  EXPECT_EQ(page->OnSoundControl("hs_EQ_btn_save", 0), nullptr);
  EXPECT_EQ(Child<QComboBox>("custom_eq_name_combo")->currentText(), "warm");
  EXPECT_TRUE(Child<QLineEdit>("custom_eq_name_edit")->text().isEmpty());
  Child<QLineEdit>("custom_eq_name_edit")->setText("warm");
  // Saving a name that already exists gives the same message key as an empty save.
  EXPECT_EQ(page->OnSoundControl("hs_EQ_btn_save", 0), std::string("message_text_5"));  // the name is taken
}

TEST_F(HeadsetPage, MagicVoiceWithoutItsFeatureBitStaysDisabled) {
  devtest::RecordingConfLib lib;
  // All seven feature flags are zero, so the chip does not offer magic voice.
  lib.store.Put(R, "GetSupportFeature", "0,0,0,0,0,0,0");
  Build(&lib);
  ASSERT_TRUE(page->IsSoundAvailable());
  EXPECT_FALSE(Child("hs_magic_panel")->isEnabled());
  page->OnSoundControl("magic_enable_option", 0);
  // Even when the handler is called directly, no MAGICVOICE call reaches the library.
  for (const auto& line : lib.calls) EXPECT_EQ(line.find("MAGICVOICE"), std::string::npos) << line;
}

}  // namespace

namespace {

// The headset on the emulator with its command collection open, as the light thread finds it.
class HeadsetLights : public ::testing::Test {
 protected:
  // Plugs the emulated headset and routes HID through it, then opens the headset's command
  // collection on its cable channel and marks the link open. The count of 13 LEDs fixes the length
  // of each light bank.
  void SetUp() override {
    emulator->Plug(emu::Port::Headset);
    platform::hid::SetBackend(emulator->MakeBackend());
    headset = std::make_unique<CQuorantHS6533Device>();
    headset->SetLedCount(13);
    CommandLink& link = headset->GetCommandLink();
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::Headset, emu::CollectionRole::Command), true,
                                         true, true, false));
    link.SetOpened(true);
  }
  // Tears down in reverse: marks the link closed and closes the channel while the headset still
  // exists, destroys the headset, then drops the backend.
  void TearDown() override {
    CommandLink& link = headset->GetCommandLink();
    link.SetOpened(false);
    link.CableChannel().Close();
    headset.reset();
    platform::hid::SetBackend(nullptr);
  }

  // Made by a member initializer before SetUp runs, so every test starts with a fresh emulator.
  std::shared_ptr<emu::Emulator> emulator = emu::Emulator::Create();
  std::unique_ptr<CQuorantHS6533Device> headset;
};

TEST_F(HeadsetLights, FramesReachTheEmulatedHeadsetAndAStaticOneIsNotResent) {
  headset->SetLedEntry(0, device::PackLedEntry({255, 0, 0, 255}));
  headset->SetLedEntry(12, device::PackLedEntry({0, 0, 100, 255}));
  headset->ShowLedFrame();
  // The light memory holds three bytes per LED, with LED i at 3*i. The second bank starts at 3*13
  // because the headset has 13 LEDs.
  const auto light = emulator->Memory(emu::Device::Headset, "light");
  // Bank 0x22: LED 0 red, LED 12 blue.
  EXPECT_EQ(light[0], 247);
  EXPECT_EQ(light[3 * 12 + 2], 99);
  // Bank 0x44 carries the same frame.
  EXPECT_EQ(light[3 * 13 + 0], 247);
  // Ten more identical frames send nothing, so the count stays at one.
  for (int i = 0; i < 10; ++i) headset->ShowLedFrame();
  EXPECT_EQ(headset->SentLightFrames(), 1u);
  // Changing one LED makes the frame differ, so it is sent; LED 5's green byte is at 3*5+1.
  headset->SetLedEntry(5, device::PackLedEntry({0, 255, 0, 255}));
  headset->ShowLedFrame();
  EXPECT_EQ(headset->SentLightFrames(), 2u);
  EXPECT_EQ(emulator->Memory(emu::Device::Headset, "light")[3 * 5 + 1], 247);
  // With the lights no longer controlled, a changed frame is not sent.
  headset->SetLightsControlled(false);
  headset->SetLedEntry(5, 0);
  headset->ShowLedFrame();
  EXPECT_EQ(headset->SentLightFrames(), 2u);
}

TEST_F(HeadsetLights, TheLightThreadsFrameIsWhatTheReportsCarry) {
  // Nothing computed yet: the list (and so the frame) stays dark.
  headset->ShowLedFrame();
  EXPECT_EQ(emulator->Memory(emu::Device::Headset, "light")[0], 0);
  // Multi-colour wave at full brightness: LED 0 wheel entry 2 (255, 5, 0), LED 1 entry 18 (255, 99, 0).
  device::LightInfo wave;
  wave.SelectItem = 0;
  wave.Light = 5;
  wave.Speed = 5;
  wave.Fx = 1;
  wave.MultiColor = 1;
  headset->SetLightEffect(wave);
  // Steps the effect so the light thread has a computed frame; it differs from the dark one, so it
  // is sent.
  headset->Lighting().Step(3000, 3000);
  headset->ShowLedFrame();
  const auto light = emulator->Memory(emu::Device::Headset, "light");
  EXPECT_EQ(light[0], 247);
  // The expected values are the wheel entries scaled by full brightness as v*255>>8: 5 gives 4 and
  // 99 gives 98.
  EXPECT_EQ(light[1], 5 * 255 >> 8);
  EXPECT_EQ(light[3 + 1], 99 * 255 >> 8);
  // Two frames went out: the dark one and the wave.
  EXPECT_EQ(headset->SentLightFrames(), 2u);
}

}  // namespace

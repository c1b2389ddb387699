// The main window's sound side: spectra arriving as copy-data, the band
// levels handed to the connected devices, and the music-rhythm window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTest>

#include "app/Application.h"
#include "app/CMainWnd.h"
#include "audio/AudioStyles.h"
#include "audio/MusicBands.h"
#include "audio/MusicWnd.h"
#include "device/CDeviceOptionUI.h"
#include "device/CQuorantUSBDevice.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/hid/HidBackend.h"
#include "ui/Messenger.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

namespace {

using app::CMainWnd;
using Spectrum = std::array<int32_t, audio::MusicBands::kBins>;

// Same polling as the other fixtures: 10 ms waits with the event loop running, giving false after
// `ms`.
template <typename Pred>
bool WaitFor(Pred pred, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

void SendCopyData(CMainWnd& wnd, int kind, const QByteArray& bytes) {
  ui::CopyData data{kind, bytes};
  // The CopyData lives on this stack frame and its address travels as the LPARAM, so the window
  // has to read it within this call.
  wnd.HandleMessage(ui::msg::kCopyData, 0, reinterpret_cast<ui::LPARAM>(&data));
}

// As a user's drag ends: the value is reported when the slider is let go.
void Drag(QSlider* slider, int value) {
  slider->setSliderDown(true);
  slider->setValue(value);
  // With the value already in place, releasing the slider reports it as a finished drag.
  slider->setSliderDown(false);
}

QByteArray Bytes(const std::vector<int32_t>& values) {
  // Raw bytes of the values in host order, 4 per value; {100, 200} becomes 8 bytes.
  return QByteArray(reinterpret_cast<const char*>(values.data()), static_cast<qsizetype>(values.size() * 4));
}

class MainWndAudio : public ::testing::Test {
 protected:
  // Without devices no backend is set and the window starts with an empty device list.
  void Open(bool withDevices) {
    if (withDevices) {
      m_emulator = emu::Emulator::Create();
      m_emulator->Plug(emu::Port::KeyboardCable);
      m_emulator->Plug(emu::Port::KeyboardReceiver);
      m_emulator->Plug(emu::Port::MouseCable);
      platform::hid::SetBackend(m_emulator->MakeBackend());
    }
    app::RegisterControls();
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    QApplication::processEvents();
    // Processed twice so that work queued during the first pass also runs before the test goes on.
    QApplication::processEvents();
  }
  void TearDown() override {
    CMsgWnd::SetAnswerHook({});
    m_wnd.reset();
    // Runs the deleteLater deletions now, so objects the window left behind are gone before the
    // backend is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_emulator) platform::hid::SetBackend(nullptr);
  }
  // Kind 1 means keyboard and any other value mouse; true when at least one opened device of that
  // kind exists, as the keyboard may appear on both cable and receiver.
  bool Connected(int kind) const {
    bool any = false;
    m_wnd->ForEachDevice([&](device::CQuorantUSBDevice* d) {
      if (d->GetKindText() == QLatin1String(kind == 1 ? "keyboard" : "mouse") && d->GetCommandLink().IsOpened())
        any = true;
    });
    return any;
  }

  std::shared_ptr<emu::Emulator> m_emulator;
  std::unique_ptr<CMainWnd> m_wnd;
};

TEST_F(MainWndAudio, SpectrumPayloadsAreBoundedAndShortOnesZeroFilled) {
  Open(false);
  // The cases run in order on one window, so the capture-notice rows expect the 100 left by the
  // short case, which shows kinds 3 and 4 leave the spectrum untouched.
  struct Case {
    const char* name;
    int kind;
    std::vector<int32_t> values;
    std::vector<std::pair<int, int32_t>> expected;  // bin, value now in the previous spectrum
  } const cases[] = {
      {"whole", 1, std::vector<int32_t>(500, 7), {{0, 7}, {499, 7}}},
      {"oversized: only the first 500 values", 1, std::vector<int32_t>(600, 9), {{499, 9}}},
      {"short: two values, the rest zero", 1, {100, 200}, {{0, 100}, {1, 200}, {2, 0}, {499, 0}}},
      {"capture notices change nothing", 3, std::vector<int32_t>(500, 55), {{0, 100}, {2, 0}}},
      {"capture notices change nothing", 4, std::vector<int32_t>(500, 55), {{0, 100}, {2, 0}}},
      {"three bytes: part of one value", 1, {}, {{0, 8192}, {1, 0}, {499, 0}}},
      {"hostile values are clamped", 1, {-5, 1 << 30}, {{0, 0}, {1, 8192}}},
  };
  for (const Case& c : cases) {
    QByteArray bytes = Bytes(c.values);
    // Three bytes become one zero-filled value above the 8192 cap, so bin 0 is clamped to 8192.
    if (c.values.empty()) bytes = QByteArray(3, '\x7f');
    SendCopyData(*m_wnd, c.kind, bytes);
    for (const auto& [bin, value] : c.expected)
      EXPECT_EQ(m_wnd->MusicLevels().Previous()[bin], value) << c.name << " bin " << bin;
  }
  EXPECT_EQ(m_wnd->KeyboardHandOvers(), 0u) << "no device, no hand-over";
}

TEST_F(MainWndAudio, EachKindGetsOneBandUpdatePerSpectrumEvenOnCableAndReceiver) {
  Open(true);
  ASSERT_TRUE(WaitFor([this] { return Connected(1) && Connected(2); })) << m_wnd->StateReport().toStdString();
  audio::MusicBands reference;
  // Seven spectra go through both the window and a reference MusicBands with the same flags, so
  // the levels must match exactly.
  for (int i = 0; i < 7; ++i) {
    std::vector<int32_t> s(500);
    // Values stay below 5000, under the 8192 cap, so clamping cannot make the window differ from
    // the reference.
    for (int k = 0; k < 500; ++k) s[k] = (k * 37 + i * 1013) % 5000;
    SendCopyData(*m_wnd, 1, Bytes(s));
    reference.Process(s.data(), true, true);
  }
  EXPECT_EQ(m_wnd->MusicLevels().KeyboardLevels(), reference.KeyboardLevels());
  EXPECT_EQ(m_wnd->MusicLevels().MouseLevels(), reference.MouseLevels());
  // Seven spectra give hand-overs on the third and sixth only, once per kind even with two
  // keyboard ports.
  EXPECT_EQ(m_wnd->KeyboardHandOvers(), 2u) << "on the third and the sixth spectrum";
  EXPECT_EQ(m_wnd->MouseHandOvers(), 2u);
}

TEST_F(MainWndAudio, MusicButtonOpensOneWindowAndOnlyOkWritesTheFile) {
  Open(false);
  const QString file = QString::fromStdString(platform::Folders::UserDataFolder()) + audio::AudioStyles::kFileName;
  // Removed first so that its existence later proves the OK button wrote it.
  QFile::remove(file);
  auto* button = m_wnd->findChild<QAbstractButton*>("music_setting_btn");
  ASSERT_NE(button, nullptr);

  button->click();
  audio::MusicWnd* wnd = m_wnd->MusicWindow();
  ASSERT_NE(wnd, nullptr);
  button->click();
  EXPECT_EQ(m_wnd->MusicWindow(), wnd) << "one at a time";
  Drag(wnd->FindControl<QSlider>("audio_r_slider"), 3);
  wnd->FindControl<QAbstractButton>("closebtn")->click();
  EXPECT_EQ(m_wnd->MusicWindow(), nullptr);
  EXPECT_FALSE(QFile::exists(file)) << "a cancelled window writes nothing";

  button->click();
  wnd = m_wnd->MusicWindow();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->FindControl<QSlider>("audio_r_slider")->value(), 9) << "the cancelled edit is gone";
  // The fourth tab is style index 3, which the saved `current` and `colours[3]` confirm.
  wnd->FindControl<QAbstractButton>("audio_select_tab4")->click();
  Drag(wnd->FindControl<QSlider>("audio_g_slider"), 2);
  wnd->FindControl<QAbstractButton>("okbtn")->click();
  ASSERT_TRUE(QFile::exists(file));
  audio::AudioStyles saved;
  // An empty second path loads the user file alone.
  saved.SetPaths(file.toStdString(), "");
  saved.Load();
  EXPECT_EQ(saved.Record().current, 3);
  EXPECT_EQ(saved.Record().colours[3][1], 2);
  EXPECT_EQ(m_wnd->AudioStyleSettings().Record(), saved.Record());

  // A reset brings the shipped styles back.
  ASSERT_TRUE(m_wnd->ResetAudioStyles());
  EXPECT_EQ(m_wnd->AudioStyleSettings().Record().current, 0);
  EXPECT_EQ(m_wnd->AudioStyleSettings().Record().colours[3][1], 9);
}

TEST_F(MainWndAudio, AProfileResetBringsTheShippedStylesBackOnlyWhenConfirmed) {
  Open(true);
  ASSERT_TRUE(WaitFor([this] { return Connected(1); })) << m_wnd->StateReport().toStdString();
  const QString file = QString::fromStdString(platform::Folders::UserDataFolder()) + audio::AudioStyles::kFileName;
  audio::AudioStyleRecord mine = m_wnd->AudioStyleSettings().Record();
  mine.names[0] = "mine";
  audio::AudioStyles edit;
  // Loads the current record, then saves a copy whose first name is changed to "mine".
  edit.SetPaths(file.toStdString(), (platform::Folders::DefaultDataFolder() + "AudioFile.json"));
  edit.Load();
  ASSERT_TRUE(edit.Save(mine));
  auto* reset = m_wnd->findChild<QAbstractButton*>("device_reset_btn");
  ASSERT_NE(reset, nullptr);
  // Declining comes first: after a confirmed reset the file no longer holds "mine".
  for (int answer : {0, 1}) {
    // The reset acts on the selected device; the question is answered here.
    CMsgWnd::SetAnswerHook([answer](const QString&) { return answer; });
    reset->click();
    // A fresh AudioStyles is loaded each round, so the check reads the file on disk rather than
    // the window's copy.
    audio::AudioStyles now;
    now.SetPaths(file.toStdString(), "");
    now.Load();
    EXPECT_EQ(now.Record().names[0], answer ? audio::AudioStyles::DefaultName(0) : "mine") << "answer " << answer;
  }
}

}  // namespace

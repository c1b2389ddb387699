// The music-rhythm window driven by its control names, offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>

#include "audio/AudioStyles.h"
#include "audio/MusicWnd.h"
#include "platform/Folders.h"
#include "ui/ResourceManager.h"

using audio::AudioStyleRecord;
using audio::MusicWnd;

namespace {

// Current style 1 means the window should open on "audio_select_tab2", showing (4, 5, 6). Style 4
// is all zero.
AudioStyleRecord Sample() {
  AudioStyleRecord r;
  r.current = 1;
  r.names = {"Bass", "Voice", "Drums", "Air"};
  r.colours = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}}};
  return r;
}

class MusicWndTest : public ::testing::Test {
 protected:
  // Skin resources must load before Create, because the window's controls are found by name. Each
  // ASSERT here stops the test with the reason.
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    wnd = new MusicWnd();
    ASSERT_TRUE(wnd->Create(nullptr, "  ", &why)) << why.toStdString();
    ASSERT_TRUE(wnd->HasControls());
    wnd->SetRecord(Sample());
    wnd->show();
    // The spy starts after show, so it records only the Finished emissions the test causes.
    spy = std::make_unique<QSignalSpy>(wnd.data(), &MusicWnd::Finished);
  }
  void TearDown() override {
    // The window is closed only if a test left it open. Flushing DeferredDelete events lets any
    // deleteLater posted by a close run before the next SetUp.
    if (wnd && !wnd->IsDestroyed()) wnd->Close(ui::IDCANCEL);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <typename T>
  T* Control(const QString& name) {
    // A missing control is recorded as a failure, but the null pointer is still returned; Slider
    // and Drag dereference it.
    T* c = wnd->FindControl<T>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  int Slider(const char* name) { return Control<QSlider>(name)->value(); }
  // As a user's drag ends: the value is reported when the slider is let go.
  void Drag(const char* name, int value) {
    QSlider* s = Control<QSlider>(name);
    s->setSliderDown(true);
    s->setValue(value);
    s->setSliderDown(false);
  }
  void LeaveEdit(const QString& name) {
    // The focus-out is sent straight to the edit, without moving real focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(Control<QLineEdit>(name), &out);
  }
  // Gives -1 when Finished was never emitted, otherwise the first result, which is taken from the
  // spy.
  int FinishedWith() const { return spy->isEmpty() ? -1 : spy->takeFirst().at(0).toInt(); }

  QPointer<MusicWnd> wnd;
  std::unique_ptr<QSignalSpy> spy;
};

TEST_F(MusicWndTest, OpensOnTheCurrentStyleWithItsLevelsAndAllNames) {
  EXPECT_TRUE(Control<QAbstractButton>("audio_select_tab2")->isChecked());
  EXPECT_EQ(Slider("audio_r_slider"), 4);
  EXPECT_EQ(Slider("audio_g_slider"), 5);
  EXPECT_EQ(Slider("audio_b_slider"), 6);
  EXPECT_EQ(Control<QSlider>("audio_r_slider")->maximum(), 9);
  EXPECT_EQ(Control<QLineEdit>("audio_edit_name3")->text(), "Drums");
  EXPECT_EQ(wnd->size(), QSize(MusicWnd::kWidth, MusicWnd::kHeight));
}

TEST_F(MusicWndTest, ChoosingAStyleShowsItAndSlidersEditOnlyThatStyle) {
  Control<QAbstractButton>("audio_select_tab3")->click();
  EXPECT_EQ(wnd->GetRecord().current, 2);
  EXPECT_EQ(Slider("audio_r_slider"), 7);
  EXPECT_EQ(Slider("audio_b_slider"), 9);
  // 42 clamps to 9, so style 3 becomes (7, 9, 1).
  Drag("audio_g_slider", 42);  // beyond the range: the maximum, 9
  Drag("audio_b_slider", 1);
  AudioStyleRecord expected = Sample();
  expected.current = 2;
  expected.colours[2] = {7, 9, 1};
  EXPECT_EQ(wnd->GetRecord(), expected);
  // Back on style 1: its own levels, untouched.
  Control<QAbstractButton>("audio_select_tab1")->click();
  EXPECT_EQ(Slider("audio_r_slider"), 1);
  EXPECT_EQ(Slider("audio_g_slider"), 2);
  EXPECT_EQ(wnd->GetRecord().colours[0], (std::array<uint8_t, 3>{1, 2, 3}));
}

TEST_F(MusicWndTest, AnEmptiedNameBecomesTheStylesDefaultName) {
  // Clearing the text and leaving the edit must restore the default name for index 1, both in the
  // edit and in the record.
  Control<QLineEdit>("audio_edit_name2")->clear();
  LeaveEdit("audio_edit_name2");
  EXPECT_EQ(Control<QLineEdit>("audio_edit_name2")->text().toStdString(), "第二组");
  EXPECT_EQ(wnd->GetRecord().names[1], "第二组");
  Control<QLineEdit>("audio_edit_name4")->setText("Treble");
  LeaveEdit("audio_edit_name4");
  EXPECT_EQ(wnd->GetRecord().names[3], "Treble");
}

TEST_F(MusicWndTest, OkKeepsTheEditsEveryCloseCancels) {
  struct Case {
    const char* name;
    std::function<void(MusicWnd*)> close;
    int result;
  } const cases[] = {
      {"okbtn", [](MusicWnd* w) { w->FindControl<QAbstractButton>("okbtn")->click(); }, ui::IDOK},
      {"closebtn", [](MusicWnd* w) { w->FindControl<QAbstractButton>("closebtn")->click(); }, ui::IDCANCEL},
      {"system close", [](MusicWnd* w) { w->close(); }, ui::IDCANCEL},
      {"system close command", [](MusicWnd* w) { w->SendMessage(ui::msg::kSysCommand, ui::msg::kScClose); },
       ui::IDCANCEL},
  };
  for (const Case& c : cases) {
    // The text is typed but the edit is never left. OK must still pick it up, which the IDOK check
    // below shows.
    if (c.result == ui::IDOK) Control<QLineEdit>("audio_edit_name1")->setText("typed, not left");
    c.close(wnd);
    EXPECT_EQ(FinishedWith(), c.result) << c.name;
    if (c.result == ui::IDOK) {
      EXPECT_EQ(wnd->GetRecord().names[0], "typed, not left") << c.name;
    }
    EXPECT_TRUE(wnd->IsDestroyed()) << c.name;
    // Closing the dialog must not start the application's shutdown.
    EXPECT_FALSE(QCoreApplication::closingDown());
    // TearDown and SetUp rebuild a fresh, shown window and spy for the next case.
    TearDown();
    SetUp();
  }
}

}  // namespace

// The progress window: advanced and ended by posted messages from any thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <thread>

#include "ui/Messenger.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgProgressWnd.h"

namespace {

CMsgProgressWnd* OpenProgressWnd() {
  // The progress window is found through its static Handle and the handle table. qobject_cast
  // gives null when nothing is registered under that handle.
  return qobject_cast<CMsgProgressWnd*>(ui::WindowHandle::Lookup(CMsgProgressWnd::Handle()));
}

class MsgProgressWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
  }
  void TearDown() override {
    // Runs pending events and deferred deletes, then requires the static handle to be back at
    // zero, so every test must end the window it opened.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CMsgProgressWnd::Handle(), 0u);
  }
  // Runs steps one after another inside the modal run, each once the events before it are handled.
  static void Later(std::vector<std::function<void()>> steps) {
    // An empty list ends the chain.
    if (steps.empty()) return;
    // Each step is scheduled on a zero-delay timer and queues the rest only after it has run. So
    // with Later({a, b}), b runs in a later loop pass than a, after the messages a posted have
    // been handled. The steps are captured by value because Later returns long before they run.
    QTimer::singleShot(0, [steps]() mutable {
      auto first = steps.front();
      steps.erase(steps.begin());
      first();
      Later(std::move(steps));
    });
  }
};

TEST_F(MsgProgressWndTest, LayoutHasTheControlsTheWindowUses) {
  CMsgProgressWnd w;
  QString why;
  ASSERT_TRUE(w.Create(nullptr, "msgprogresswnd", &why)) << why.toStdString();
  for (const char* name : {"MessageTitle", "confirm_btn", "cancel_btn", "sep_btn", "clean_edit",
                           "updating_status_progress", "updating_status_value", "closebtn"})
    EXPECT_NE(w.FindControl(name), nullptr) << name;
  EXPECT_NE(w.FindControl<QProgressBar>("updating_status_progress"), nullptr);
  EXPECT_EQ(w.FindControl<QLabel>("MessageTitle")->text(), "Working");
  EXPECT_EQ(w.objectName(), "MsgProgressWnd");
}

class PercentTest : public MsgProgressWndTest, public ::testing::WithParamInterface<int> {};

TEST_P(PercentTest, PercentIsShownAsPostedAndDoneClosesWithZero) {
  const int percent = GetParam();
  QString shown;
  int bar = -1;
  // The first step posts the percent. The second step runs after that post is delivered, reads the
  // label and bar, and posts done, which ends the modal run inside Progress.
  Later({[percent] { EXPECT_TRUE(CMsgProgressWnd::PostPercent(percent)); },
         [&] {
           CMsgProgressWnd* w = OpenProgressWnd();
           ASSERT_NE(w, nullptr);
           shown = w->FindControl<QLabel>("updating_status_value")->text();
           bar = w->FindControl<QProgressBar>("updating_status_progress")->value();
           EXPECT_TRUE(CMsgProgressWnd::PostDone());
         }});
  // Progress blocks until the window ends, and an end by done gives false.
  EXPECT_FALSE(CMsgProgressWnd::Progress(nullptr, "", false));
  EXPECT_EQ(shown, QString::number(percent) + "%");
  // The bar moves only within its range.
  EXPECT_EQ(bar, percent >= 0 && percent <= 100 ? percent : 0);
  // Once the window is gone there is nowhere to post, so posting fails.
  EXPECT_FALSE(CMsgProgressWnd::PostPercent(10));
}
INSTANTIATE_TEST_SUITE_P(Percents, PercentTest, ::testing::Values(0, 1, 42, 100, 150, -5));

TEST_F(MsgProgressWndTest, DoneWithoutAnyPercentShowsFullAndCloses) {
  QPointer<CMsgProgressWnd> window;
  ui::HWND handle = 0;
  Later({[&] {
    handle = CMsgProgressWnd::Handle();
    window = OpenProgressWnd();
    CMsgProgressWnd::PostDone();
  }});
  EXPECT_FALSE(CMsgProgressWnd::Progress(nullptr, "", false));
  EXPECT_NE(handle, 0u);
  // The handle stops being valid as soon as the window ends. The object itself lives until the
  // deferred delete, so its final state can still be read.
  EXPECT_FALSE(ui::WindowHandle::IsWindow(handle));
  // Freed by the event loop; until then it shows how it ended.
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->IsDestroyed());
  EXPECT_EQ(window->FindControl<QProgressBar>("updating_status_progress")->value(), 100);
  EXPECT_EQ(window->FindControl<QLabel>("updating_status_value")->text(), "100%");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The QPointer turns null only after the deferred delete runs.
  EXPECT_TRUE(window.isNull());
}

TEST_F(MsgProgressWndTest, AWorkerThreadDrivesTheWindowToTheEnd) {
  std::thread worker;
  Later({[&] {
    // The thread is started inside the modal run and posts eleven percents, 0, 10 and so on up to
    // 100, then done, all from outside the GUI thread.
    worker = std::thread([] {
      for (int p = 0; p <= 100; p += 10) CMsgProgressWnd::PostPercent(p);
      CMsgProgressWnd::PostDone();
    });
  }});
  // Progress is called here with the key "upload_erro_text" as title, DPI 96 and button mode 1.
  // The worker is joined only after Progress returns, because its last post is what ends the run.
  EXPECT_FALSE(CMsgProgressWnd::Progress(nullptr, "upload_erro_text", true, 96, 1));
  worker.join();
}

// One way to end the window, with the Progress result it must give.
struct EndCase {
  const char* name;
  std::function<void(CMsgProgressWnd*)> end;
  bool result;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProgressEndTest : public MsgProgressWndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgressEndTest, HowTheWindowEndsDecidesTheResult) {
  Later({[] { CMsgProgressWnd::PostPercent(30); },
         [] {
           CMsgProgressWnd* w = OpenProgressWnd();
           ASSERT_NE(w, nullptr);
           // The status line ignores clicks and edits.
           ui::SendNotify(w->FindControl("clean_edit"), ui::notify::kClick);
           ui::SendNotify(w->FindControl("clean_edit"), ui::notify::kTextChanged);
           EXPECT_FALSE(w->IsDestroyed());
           GetParam().end(w);
         }});
  // Of the listed ends, only the confirm button is expected to make Progress return true.
  EXPECT_EQ(CMsgProgressWnd::Progress(nullptr, "", false, 96, 1), GetParam().result);
}

QPushButton* Button(CMsgProgressWnd* w, const char* name) { return w->FindControl<QPushButton>(name); }

// Done, a posted kClose message, cancel and the close button all end the window with false.
const EndCase kEndCases[] = {
    {"Done", [](CMsgProgressWnd*) { CMsgProgressWnd::PostDone(); }, false},
    {"CloseMessage", [](CMsgProgressWnd*) { ui::Messenger::Post(CMsgProgressWnd::Handle(), ui::msg::kClose, 0, 0); },
     false},
    {"ConfirmButton", [](CMsgProgressWnd* w) { Button(w, "confirm_btn")->click(); }, true},
    {"CancelButton", [](CMsgProgressWnd* w) { Button(w, "cancel_btn")->click(); }, false},
    {"CloseButton", [](CMsgProgressWnd* w) { Button(w, "closebtn")->click(); }, false},
};
INSTANTIATE_TEST_SUITE_P(Ends, ProgressEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  int mode;
  bool cancelShown;
  bool sepShown;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class ProgressModeTest : public MsgProgressWndTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ProgressModeTest, ButtonModeChoosesTheButtons) {
  Later({[] {
    CMsgProgressWnd* w = OpenProgressWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->FindControl("confirm_btn")->isHidden());
    // Mode 0 hides both cancel and sep_btn, mode 1 shows both, and confirm shows in each.
    EXPECT_EQ(!w->FindControl("cancel_btn")->isHidden(), GetParam().cancelShown);
    EXPECT_EQ(!w->FindControl("sep_btn")->isHidden(), GetParam().sepShown);
    CMsgProgressWnd::PostDone();
  }});
  // Only the buttons are checked here, so the result of Progress is ignored.
  CMsgProgressWnd::Progress(nullptr, "", false, 96, GetParam().mode);
}
INSTANTIATE_TEST_SUITE_P(Modes, ProgressModeTest,
                         ::testing::Values(ModeCase{0, false, false}, ModeCase{1, true, true}));

struct TitleCase {
  const char* name;
  const char* title;
  bool isKey;
  const char* shown;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class ProgressTitleTest : public MsgProgressWndTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ProgressTitleTest, TitleAsAsked) {
  QString shown;
  Later({[&] {
    shown = OpenProgressWnd()->FindControl<QLabel>("MessageTitle")->text();
    CMsgProgressWnd::PostDone();
  }});
  CMsgProgressWnd::Progress(nullptr, GetParam().title, GetParam().isKey);
  EXPECT_EQ(shown, GetParam().shown);
}
// An empty title keeps the skin's "Working". A key is looked up in the loaded language. The same
// word given as a literal is shown unchanged.
INSTANTIATE_TEST_SUITE_P(Titles, ProgressTitleTest,
                         ::testing::Values(TitleCase{"EmptyKeepsSkinTitle", "", true, "Working"},
                                           TitleCase{"Key", "menu_setwnd", true, "Settings"},
                                           TitleCase{"Literal", "menu_setwnd", false, "menu_setwnd"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AllDpiCase {
  int asked;
  int applied;
};
void PrintTo(const AllDpiCase& c, std::ostream* os) { *os << "dpi " << c.asked; }

class ProgressDpiTest : public MsgProgressWndTest, public ::testing::WithParamInterface<AllDpiCase> {};

TEST_P(ProgressDpiTest, DpiGoesToEveryWindow) {
  // A second paint manager on an unrelated widget starts at 120. After Progress, both it and the
  // window's own manager must hold the applied DPI, which shows the DPI is set on every window.
  QWidget other;
  ui::PaintManager otherPm(&other);
  ASSERT_TRUE(otherPm.SetDPI(120));
  int own = 0;
  Later({[&] {
    own = OpenProgressWnd()->GetPaintManager().GetDPI();
    CMsgProgressWnd::PostDone();
  }});
  CMsgProgressWnd::Progress(nullptr, "", false, GetParam().asked);
  EXPECT_EQ(own, GetParam().applied);
  EXPECT_EQ(otherPm.GetDPI(), GetParam().applied);
}
// 144 is kept, while 100 is not accepted and both managers fall back to 96.
INSTANTIATE_TEST_SUITE_P(Dpis, ProgressDpiTest,
                         ::testing::Values(AllDpiCase{144, 144}, AllDpiCase{100, 96}, AllDpiCase{96, 96}));

TEST_F(MsgProgressWndTest, DpiChangedShiftsTheSuggestedRectangleRight) {
  QRect geometry;
  int dpi = 0;
  Later({[&] {
    CMsgProgressWnd* w = OpenProgressWnd();
    const QRect suggested(10, 20, 600, 300);
    // The rectangle's address travels in lParam. The geometry is read right after the call, so the
    // message is handled before SendMessage returns. With DPI 120, the suggested (10, 20, 600,
    // 300) is expected to land 200 pixels to the right at x 210, with y and size kept.
    w->SendMessage(ui::msg::kDpiChanged, 120, reinterpret_cast<ui::LPARAM>(&suggested));
    geometry = w->geometry();
    dpi = w->GetPaintManager().GetDPI();
    CMsgProgressWnd::PostDone();
  }});
  CMsgProgressWnd::Progress(nullptr, "", false);
  EXPECT_EQ(geometry, QRect(210, 20, 600, 300));
  EXPECT_EQ(dpi, 120);
}

}  // namespace

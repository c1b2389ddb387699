// The message window: answers, contents, DPI, the set of open windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/Messenger.h"
#include "ui/NotifyPump.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

namespace {

// The message window that is open and not closing, or null.
CMsgWnd* OpenMsgWnd() {
  // Skips a CMsgWnd that has ended but is still waiting for its deferred delete, so only a live
  // question counts.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<CMsgWnd*>(w); m && !m->IsDestroyed()) return m;
  return nullptr;
}

QString Text(CMsgWnd* w, const char* name) { return w->FindControl<QLabel>(name)->text(); }

class MsgWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
  }
  void TearDown() override {
    // Clears the static hook, ends any questions still open, flushes events and deferred deletes,
    // then checks that no live message window is left.
    CMsgWnd::SetAnswerHook({});
    CMsgWnd::CloseAllMsgWnd();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenMsgWnd(), nullptr);
  }
};

TEST_F(MsgWndTest, LayoutHasTheControlsTheWindowUses) {
  CMsgWnd w;
  QString why;
  ASSERT_TRUE(w.Create(nullptr, "msgwnd", &why)) << why.toStdString();
  for (const char* name : {"MessageTitle", "MessageText", "confirm_btn", "cancel_btn", "closebtn"})
    EXPECT_NE(w.FindControl(name), nullptr) << name;
  EXPECT_EQ(w.FindControl("confirm_btn")->property("role").toString(), "primary");
  EXPECT_EQ(Text(&w, "MessageTitle"), "Notice");
  EXPECT_EQ(w.FindControl<QPushButton>("confirm_btn")->text(), "OK");
  EXPECT_EQ(w.objectName(), "MsgWnd");
  EXPECT_EQ(w.windowTitle(), "msgwnd");
  // Create alone adds the window to the open set, even though it is never shown.
  EXPECT_EQ(CMsgWnd::OpenCount(), 1u);
}

// The hook's answer decides, and the window it answered for is gone afterwards.
class AnswerHookTest : public MsgWndTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(AnswerHookTest, AnswerBecomesTheResult) {
  // Each pair is the hook's answer and the result Ask must return: 1 gives 1, while 0 and 2 both
  // give 0.
  const auto [answer, expected] = GetParam();
  QString asked;
  std::size_t openWhileAsked = 0;
  CMsgWnd::SetAnswerHook([&, answer = answer](const QString& textOrKey) {
    asked = textOrKey;
    // The hook runs while the window exists, so the count is 1 inside it and 0 once Ask returns.
    // It receives the text argument as passed, here the key rather than its translation.
    openWhileAsked = CMsgWnd::OpenCount();
    return answer;
  });
  EXPECT_EQ(CMsgWnd::Ask(nullptr, "", "message_text_22", 96, true, 1), expected);
  EXPECT_EQ(asked, "message_text_22");
  EXPECT_EQ(openWhileAsked, 1u);
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
  EXPECT_EQ(OpenMsgWnd(), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Answers, AnswerHookTest, ::testing::Values(std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}));

struct ContentCase {
  const char* name;
  const char* title;
  const char* text;
  bool textIsKey;
  int buttonMode;
  int dpi;
  const char* shownTitle;
  const char* shownText;
  bool cancelShown;
  int usedDpi;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class MsgContentTest : public MsgWndTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(MsgContentTest, WindowShowsWhatWasAsked) {
  const ContentCase& c = GetParam();
  bool checked = false;
  // This hook inspects the built window instead of deciding anything and returns 0. checked proves
  // the hook actually ran.
  CMsgWnd::SetAnswerHook([&](const QString&) {
    CMsgWnd* w = OpenMsgWnd();
    EXPECT_NE(w, nullptr);
    if (!w) return 0;
    EXPECT_EQ(Text(w, "MessageTitle"), c.shownTitle);
    EXPECT_EQ(Text(w, "MessageText"), QString::fromUtf8(c.shownText));
    EXPECT_FALSE(w->FindControl("confirm_btn")->isHidden());
    EXPECT_EQ(!w->FindControl("cancel_btn")->isHidden(), c.cancelShown);
    EXPECT_EQ(w->GetDPI(), c.usedDpi);
    EXPECT_EQ(w->GetPaintManager().GetDPI(), c.usedDpi);
    checked = true;
    return 0;
  });
  CMsgWnd::Ask(nullptr, c.title, c.text, c.dpi, c.textIsKey, c.buttonMode);
  EXPECT_TRUE(checked);
}

// An empty title falls back to "Notice", and button mode 0 hides cancel. DPIs 48, 120, 144 and 192
// are kept, while 100 and 0 fall back to 96.
const ContentCase kContentCases[] = {
    {"KeyTextDefaultTitle", "", "message_text_22", true, 1, 96, "Notice",
     "Restore the default profile of this device? Your changes to the current profile are lost.", true, 96},
    {"LiteralTextAndTitle", "Firmware", "message_text_22", false, 0, 96, "Firmware", "message_text_22", false, 96},
    {"ConfirmOnly", "", "Done.", false, 0, 120, "Notice", "Done.", false, 120},
    {"Dpi100FallsBack", "", "x", false, 1, 100, "Notice", "x", true, 96},
    {"Dpi48", "", "x", false, 1, 48, "Notice", "x", true, 48},
    {"Dpi192", "", "x", false, 1, 192, "Notice", "x", true, 192},
    {"DpiZeroFallsBack", "", "x", false, 1, 0, "Notice", "x", true, 96},
};
INSTANTIATE_TEST_SUITE_P(Asks, MsgContentTest, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MsgWndTest, ALiteralTitleSurvivesALanguageReload) {
  CMsgWnd::SetAnswerHook([](const QString&) {
    CMsgWnd* w = OpenMsgWnd();
    // The language is switched while the question is open. The literal title "Firmware" must stay,
    // while the text given as a key is reloaded from the new language file.
    ui::ResourceManager::Instance().LoadLanguage("lan_cn.xml");
    ui::ResourceManager::Instance().ReloadText();
    EXPECT_EQ(Text(w, "MessageTitle"), "Firmware");
    // The text given as a key follows the language.
    EXPECT_EQ(Text(w, "MessageText"), QString::fromUtf8("设备没有接受数据。请检查连接后重试。"));
    return 0;
  });
  CMsgWnd::Ask(nullptr, "Firmware", "upload_erro_text", 96, true, 0);
}

struct DpiLogCase {
  int dpi;
  bool logged;
};
void PrintTo(const DpiLogCase& c, std::ostream* os) { *os << "dpi " << c.dpi; }

class DpiLogTest : public MsgWndTest, public ::testing::WithParamInterface<DpiLogCase> {
 protected:
  static inline QStringList s_messages;
  // Keeps only lines from the corvane.msgwnd category, so output from other categories does not
  // affect the check.
  static void Capture(QtMsgType, const QMessageLogContext& ctx, const QString& text) {
    if (QString(ctx.category) == "corvane.msgwnd") s_messages << text;
  }
};

TEST_P(DpiLogTest, UnacceptedDpiIsReportedAsDebugText) {
  s_messages.clear();
  // Debug output for the category is switched on and the handler installed just around Ask. Both
  // are restored before the check, so later tests log as usual.
  QLoggingCategory::setFilterRules("corvane.msgwnd.debug=true");
  const QtMessageHandler previous = qInstallMessageHandler(&DpiLogTest::Capture);
  CMsgWnd::SetAnswerHook([](const QString&) { return 0; });
  CMsgWnd::Ask(nullptr, "", "x", GetParam().dpi, false, 0);
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules("");
  EXPECT_EQ(s_messages.contains("MSG_WND DPI SET ERROR"), GetParam().logged) << s_messages.join('|').toStdString();
}
// 100 and 97 are refused and logged, while 96 and 144 are accepted without a log line.
INSTANTIATE_TEST_SUITE_P(Dpis, DpiLogTest,
                         ::testing::Values(DpiLogCase{100, true}, DpiLogCase{97, true}, DpiLogCase{96, false},
                                           DpiLogCase{144, false}));

// Without a hook the window runs modally and the buttons decide.
struct ClickCase {
  const char* button;
  int expected;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.button; }

class ModalClickTest : public MsgWndTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ModalClickTest, ButtonsCloseTheModalWindow) {
  const char* button = GetParam().button;
  bool clicked = false;
  // The click is queued before Ask and runs inside its modal loop, which is why IsModalRunning
  // must be true there.
  QTimer::singleShot(0, [&] {
    CMsgWnd* w = OpenMsgWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsModalRunning());
    w->FindControl<QPushButton>(button)->click();
    clicked = true;
  });
  EXPECT_EQ(CMsgWnd::Ask(nullptr, "", "message_text_22"), GetParam().expected);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
}
// Only confirm gives 1, while cancel and the close button give 0.
INSTANTIATE_TEST_SUITE_P(Buttons, ModalClickTest,
                         ::testing::Values(ClickCase{"confirm_btn", 1}, ClickCase{"cancel_btn", 0},
                                           ClickCase{"closebtn", 0}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(MsgWndTest, ANegativeHookAnswerLeavesTheQuestionToTheUser) {
  int hookCalls = 0;
  CMsgWnd::SetAnswerHook([&](const QString&) {
    ++hookCalls;
    // A negative answer is expected to leave the decision to the window. The hook is called once,
    // then the queued click on confirm gives 1.
    return -1;
  });
  QTimer::singleShot(0, [] {
    if (CMsgWnd* w = OpenMsgWnd()) w->FindControl<QPushButton>("confirm_btn")->click();
  });
  EXPECT_EQ(CMsgWnd::Ask(nullptr, "", "x", 96, false, 1), 1);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(MsgWndTest, EnterConfirmsAndEscapeCancels) {
  struct KeyCase {
    Qt::Key key;
    int expected;
  };
  for (const KeyCase c : {KeyCase{Qt::Key_Return, 1}, KeyCase{Qt::Key_Enter, 1}, KeyCase{Qt::Key_Escape, 0}}) {
    // Each pass queues its key before its own Ask, whose modal loop delivers it. Return and Enter
    // confirm with 1, and Escape cancels with 0.
    QTimer::singleShot(0, [c] {
      if (CMsgWnd* w = OpenMsgWnd()) QTest::keyClick(w, c.key);
    });
    EXPECT_EQ(CMsgWnd::Ask(nullptr, "", "x", 96, false, 1), c.expected) << c.key;
  }
}

TEST_F(MsgWndTest, CloseAllWithNoneOpenDoesNothing) {
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
  CMsgWnd::CloseAllMsgWnd();
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
}

TEST_F(MsgWndTest, CloseAllEndsEveryOpenQuestionWithZero) {
  int inner = -1;
  std::size_t openBoth = 0;
  // The outer timer runs inside the first Ask's modal loop and opens a second Ask. That Ask's own
  // loop then runs the inner timer, which finds two windows open and ends both with 0. The inner
  // Ask returns first, then the outer one.
  QTimer::singleShot(0, [&] {
    // A second question over the first, then both are closed together.
    QTimer::singleShot(0, [&] {
      openBoth = CMsgWnd::OpenCount();
      CMsgWnd::CloseAllMsgWnd();
    });
    inner = CMsgWnd::Ask(nullptr, "", "second", 96, false, 1);
  });
  EXPECT_EQ(CMsgWnd::Ask(nullptr, "", "first", 96, false, 1), 0);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(openBoth, 2u);
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
}

TEST_F(MsgWndTest, AQuestionWhoseParentGoesAwayEndsWithZero) {
  auto* parent = new QWidget;
  parent->show();
  // The parent is deleted while the question is still open, and Ask must then return 0 with no
  // window left behind.
  QTimer::singleShot(0, [parent] { delete parent; });
  EXPECT_EQ(CMsgWnd::Ask(parent, "", "x", 96, false, 1), 0);
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
}

TEST_F(MsgWndTest, WindowIsAToolWindowOfItsParentCentredOverIt) {
  QWidget parent;
  parent.setGeometry(100, 100, 800, 600);
  parent.show();
  CMsgWnd::SetAnswerHook([&](const QString&) {
    CMsgWnd* w = OpenMsgWnd();
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // The window's centre must match the centre of the parent's frame geometry, not its client
    // area.
    EXPECT_EQ(w->geometry().center(), parent.frameGeometry().center());
    return 0;
  });
  CMsgWnd::Ask(&parent, "", "x", 96, false, 1);
}

TEST_F(MsgWndTest, DpiChangedAppliesTheDpiAndTheSuggestedRectangle) {
  CMsgWnd::SetAnswerHook([&](const QString&) {
    CMsgWnd* w = OpenMsgWnd();
    const QRect suggested(10, 20, 630, 315);
    // wParam carries 144 in both its low and high 16 bits, and with a rectangle in lParam the
    // window moves exactly onto it. A later 100 with no rectangle falls back to 96.
    w->SendMessage(ui::msg::kDpiChanged, 144 | (144 << 16), reinterpret_cast<ui::LPARAM>(&suggested));
    EXPECT_EQ(w->GetDPI(), 144);
    EXPECT_EQ(w->geometry(), suggested);
    w->SendMessage(ui::msg::kDpiChanged, 100, 0);
    EXPECT_EQ(w->GetDPI(), 96);
    return 0;
  });
  CMsgWnd::Ask(nullptr, "", "x", 96, false, 1);
}

TEST_F(MsgWndTest, DestroyedWindowLeavesTheSet) {
  auto* w = new CMsgWnd;
  ASSERT_TRUE(w->Create(nullptr, "msgwnd"));
  EXPECT_EQ(CMsgWnd::OpenCount(), 1u);
  w->Close(0);
  // The window leaves the set as soon as it is closed, before the deferred delete runs. A window
  // deleted without Close also leaves the set when it is destroyed.
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* deleted = new CMsgWnd;
  EXPECT_EQ(CMsgWnd::OpenCount(), 1u);
  delete deleted;
  EXPECT_EQ(CMsgWnd::OpenCount(), 0u);
}

}  // namespace

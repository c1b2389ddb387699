// Qt signals of the standard controls arrive at the window as notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QWheelEvent>

#include "TestWnd.h"
#include "ui/NotifyRouter.h"

using ::testing::UnorderedElementsAreArray;
using uitest::Seen;
using uitest::TestWnd;

namespace {

// Sends a press and then a release synchronously with no modifiers. The text argument gives an
// edit the character to type.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// One control action and the notifications it must raise, as type, sender name and wParam.
struct PumpCase {
  const char* name;
  std::function<void(TestWnd&)> action;
  std::vector<Seen> expected;
};
void PrintTo(const PumpCase& c, std::ostream* os) { *os << c.name; }

class NotifyPumpTest : public ::testing::TestWithParam<PumpCase> {
 protected:
  void SetUp() override { uitest::UseFixtureSkin(); }
};

// The first drain lets the notifications from building the window go out before seen is cleared.
// Order is not compared, only the set of notifications.
TEST_P(NotifyPumpTest, RaisesTheNotificationsOfAControl) {
  auto w = uitest::MakeWindow();
  uitest::Drain();
  w->seen.clear();
  GetParam().action(*w);
  uitest::Drain();
  EXPECT_THAT(w->seen, UnorderedElementsAreArray(GetParam().expected));
}

// The typed FindControl gives null when the named control has another type.
QAbstractButton* Button(TestWnd& w, const char* name) { return w.FindControl<QAbstractButton>(name); }
QSlider* Slider(TestWnd& w) { return w.FindControl<QSlider>("slider"); }

const PumpCase kPumpCases[] = {
    {"ButtonClick", [](TestWnd& w) { Button(w, "btn")->click(); }, {{"click", "btn", 0}}},
    // Only the newly selected option of an exclusive group reports, not the one it replaced.
    {"OptionInGroup",
     [](TestWnd& w) { Button(w, "opt_2")->click(); },
     {{"selectchanged", "opt_2", 1}, {"click", "opt_2", 0}}},
    {"OptionSelectedByCode", [](TestWnd& w) { Button(w, "opt_3")->setChecked(true); }, {{"selectchanged", "opt_3", 1}}},
    {"ReclickSelectedOption", [](TestWnd& w) { Button(w, "opt_1")->click(); }, {{"click", "opt_1", 0}}},
    // A check box outside a group reports both ways.
    {"CheckOnAndOff",
     [](TestWnd& w) {
       // The check box's wParam follows its new state: 1 after the first click and 0 after the
       // second.
       Button(w, "check")->click();
       Button(w, "check")->click();
     },
     {{"selectchanged", "check", 1}, {"click", "check", 0}, {"selectchanged", "check", 0}, {"click", "check", 0}}},
    // Dragging reports every position; the value itself once the handle is released.
    {"SliderDrag",
     [](TestWnd& w) {
       // While the handle is down, each position is reported as movevaluechanged. Releasing it
       // gives one valuechanged with the final 40.
       Slider(w)->setSliderDown(true);
       Slider(w)->setSliderPosition(30);
       Slider(w)->setSliderPosition(40);
       Slider(w)->setSliderDown(false);
     },
     {{"movevaluechanged", "slider", 30}, {"movevaluechanged", "slider", 40}, {"valuechanged", "slider", 40}}},
    // A step reports the value after the step, not before.
    {"SliderKeyStep", [](TestWnd& w) { Key(Slider(w), Qt::Key_Right); }, {{"valuechanged", "slider", 11}}},
    {"SliderPageStep", [](TestWnd& w) { Key(Slider(w), Qt::Key_PageUp); }, {{"valuechanged", "slider", 20}}},
    {"SliderWheel",
     [](TestWnd& w) {
       // One wheel notch (angle delta 120) sent to the slider. The expected number is the slider's
       // value after the scroll.
       QWheelEvent wheel(QPointF(5, 5), Slider(w)->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
       QApplication::sendEvent(Slider(w), &wheel);
     },
     {{"valuechanged", "slider", 13}}},
    {"SliderSetByCode", [](TestWnd& w) { Slider(w)->setValue(70); }, {}},
    {"ComboChoice",
     [](TestWnd& w) { Key(w.FindControl<QComboBox>("combo"), Qt::Key_Down); },
     {{"itemselect", "combo", 1}}},
    {"ComboSetByCode", [](TestWnd& w) { w.FindControl<QComboBox>("combo")->setCurrentIndex(2); }, {}},
    {"EditTyping", [](TestWnd& w) { Key(w.FindControl("edit"), Qt::Key_A, "a"); }, {{"textchanged", "edit", 0}}},
    {"EditSetByCode", [](TestWnd& w) { w.FindControl<QLineEdit>("edit")->setText("x"); }, {}},
    {"EditFocus",
     [](TestWnd& w) {
       // Focus events sent straight to the edit, without a real focus change, are enough to raise
       // setfocus and killfocus.
       QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
       QApplication::sendEvent(w.FindControl("edit"), &in);
       QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
       QApplication::sendEvent(w.FindControl("edit"), &out);
     },
     {{"setfocus", "edit", 0}, {"killfocus", "edit", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Controls, NotifyPumpTest, ::testing::ValuesIn(kPumpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window must be shown and active for setFocus to move real focus. Contains is used because
// moving focus to the button may raise other notifications as well.
TEST(NotifyPumpFocus, LeavingAnEditByRealFocusChangeRaisesKillFocus) {
  uitest::UseFixtureSkin();
  auto w = uitest::MakeWindow();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(uitest::WaitFor([&] { return QApplication::activeWindow() == w.get(); }));
  w->FindControl("edit")->setFocus();
  ASSERT_TRUE(uitest::WaitFor([&] { return w->FindControl("edit")->hasFocus(); }));
  w->seen.clear();
  w->FindControl("btn")->setFocus();
  uitest::Drain();
  EXPECT_THAT(w->seen, ::testing::Contains(Seen{"killfocus", "edit", 0}));
}

// Routing of a virtual window's notifications.
class PageRouter : public ui::NotifyRouter {
 public:
  // HandleNotify returns this flag. When it is false, the notification goes on to the window as
  // well, as kRouteCases shows.
  bool handles = true;
  std::vector<Seen> got;

 protected:
  bool HandleNotify(ui::Notify& msg) override {
    got.push_back({msg.type, msg.senderName, msg.wParam});
    return handles;
  }
};

struct RouteCase {
  const char* name;
  const char* control;
  bool pageHandles;
  bool pageSees;
  bool windowSees;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class VirtualWndTest : public ::testing::TestWithParam<RouteCase> {
 protected:
  void SetUp() override { uitest::UseFixtureSkin(); }
};

TEST_P(VirtualWndTest, RoutesByTheVirtualWindowOfTheSender) {
  const RouteCase& c = GetParam();
  auto w = uitest::MakeWindow();
  PageRouter page;
  page.handles = c.pageHandles;
  // A second page under the same name is refused.
  ASSERT_TRUE(w->AddVirtualWnd("mainpage", &page));
  EXPECT_FALSE(w->AddVirtualWnd("mainpage", &page));
  uitest::Drain();
  // handled lists the notifications the window itself dealt with, as opposed to seen.
  w->handled.clear();
  Button(*w, c.control)->click();
  const Seen click{"click", c.control, 0};
  // A click on a page control reaches the page first. The window gets it only when the page
  // declines, and a control outside the page never reaches the page.
  EXPECT_EQ(std::count(page.got.begin(), page.got.end(), click), c.pageSees ? 1 : 0);
  EXPECT_EQ(std::count(w->handled.begin(), w->handled.end(), click), c.windowSees ? 1 : 0);

  // Once removed, the page's controls are the window's own.
  ASSERT_TRUE(w->RemoveVirtualWnd("mainpage"));
  page.got.clear();
  w->handled.clear();
  Button(*w, c.control)->click();
  EXPECT_TRUE(page.got.empty());
  EXPECT_EQ(std::count(w->handled.begin(), w->handled.end(), click), 1);
}

// Each case gives the control clicked, what the page returns, and whether the page and the window
// each get that click exactly once.
const RouteCase kRouteCases[] = {
    {"PageControlToPage", "page_btn", true, true, false},
    {"PageLeavesItToWindow", "page_btn", false, true, true},
    {"WindowControlToWindow", "btn", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Routes, VirtualWndTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

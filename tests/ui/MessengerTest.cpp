// Window messages between threads, and the window's own message handling.
#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "TestWnd.h"
#include "platform/Event.h"
#include "ui/MenuWnd.h"
#include "ui/Messenger.h"
#include "ui/NotifyPump.h"

namespace {

// A private message number above ui::msg::kUser; only the fixture's handler answers it, and every
// other message gets 0 from that handler.
constexpr unsigned kAsk = ui::msg::kUser + 7;

class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::UseFixtureSkin();
    w = uitest::MakeWindow();
    // The handler answers kAsk with wParam * 2, so 21 gives 42. It also records whether it ran on
    // the QCoreApplication's own thread and counts its runs, which lets tests check where a
    // cross-thread Send was handled and whether an abandoned one ran.
    w->onMessage = [this](unsigned msg, ui::WPARAM wParam, ui::LPARAM) -> ui::LRESULT {
      if (msg != kAsk) return 0;
      onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      ++calls;
      return wParam * 2;
    };
  }
  std::unique_ptr<uitest::TestWnd> w;
  std::atomic<bool> onUiThread{false};
  std::atomic<int> calls{0};
};

TEST_F(MessengerTest, SendFromAWorkerReturnsTheUiHandlersResult) {
  const ui::HWND hwnd = w->GetHWND();
  // std::launch::async puts Send on a second thread, so the handler has to be reached across
  // threads.
  auto result = std::async(std::launch::async, [hwnd] { return ui::Messenger::Send(hwnd, kAsk, 21); });
  // The future is polled with a zero wait instead of get() because the handler has to run on this
  // UI thread before the worker's Send can return.
  ASSERT_TRUE(uitest::WaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(result.get(), 42);
  EXPECT_TRUE(onUiThread);
  // On the UI thread itself the handler runs at once.
  EXPECT_EQ(ui::Messenger::Send(hwnd, kAsk, 5), 10);
}

TEST_F(MessengerTest, AWorkerSendGivesUpWhenItsStopEventIsSet) {
  platform::Event stop;
  platform::Event sending;
  const ui::HWND hwnd = w->GetHWND();
  // The worker sets sending just before it calls Send. The test thread can then wait for the call
  // to begin without spinning on the future.
  auto result = std::async(std::launch::async, [&] {
    sending.Set();
    return ui::Messenger::Send(hwnd, kAsk, 1, 0, &stop);
  });
  ASSERT_TRUE(sending.Wait(5000));
  // Let the worker settle into its wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The UI thread now stops the worker and waits for it without running its
  // event loop, as a window does when it stops its threads.
  stop.Set();
  // This wait_for blocks without running the UI event loop. The future can only become ready
  // through the stop event, not through the handler.
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "worker still waiting on the UI";
  // A Send ended by its stop event returns 0 rather than the handler's answer.
  EXPECT_EQ(result.get(), 0);
  // The abandoned call still runs later, harmlessly.
  uitest::Drain();
  // The abandoned message may or may not have been handled by the time the queue is drained, so at
  // most one call is allowed.
  EXPECT_LE(calls.load(), 1);
}

TEST_F(MessengerTest, SendToAWindowThatGoesAwayReturnsZero) {
  const ui::HWND hwnd = w->GetHWND();
  platform::Event sending;
  auto result = std::async(std::launch::async, [&] {
    sending.Set();
    return ui::Messenger::Send(hwnd, kAsk, 3);
  });
  ASSERT_TRUE(sending.Wait(5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Destroying the window while the worker waits must release the worker with 0.
  w.reset();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
  uitest::Drain();
  // Once the handle is dead, a Send made on the UI thread also returns 0 without any handler
  // running.
  EXPECT_EQ(ui::Messenger::Send(hwnd, kAsk, 3), 0);
}

// Post reports true only while the handle is a live window.
TEST_F(MessengerTest, PostToADestroyedWindowIsHarmless) {
  const ui::HWND hwnd = w->GetHWND();
  // Queued while the window lives, delivered after it is gone.
  EXPECT_TRUE(ui::Messenger::Post(hwnd, kAsk, 1));
  w.reset();
  uitest::Drain();
  // The message queued before the reset is dropped on delivery and never reaches the handler.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(ui::Messenger::Post(hwnd, kAsk, 1));
  EXPECT_FALSE(ui::WindowHandle::IsWindow(hwnd));
}

TEST_F(MessengerTest, PostFromAWorkerRunsOnTheUiThreadInOrder) {
  std::vector<ui::WPARAM> order;
  // This replaces the fixture handler. The vector is only touched on the UI thread, where posted
  // messages are delivered.
  w->onMessage = [&](unsigned msg, ui::WPARAM wParam, ui::LPARAM) -> ui::LRESULT {
    if (msg == kAsk) order.push_back(wParam);
    return 0;
  };
  const ui::HWND hwnd = w->GetHWND();
  // All five posts come from one worker, and their order must be kept on delivery: 0 to 4.
  std::thread([hwnd] {
    for (int i = 0; i < 5; ++i) ui::Messenger::Post(hwnd, kAsk, i);
  }).join();
  ASSERT_TRUE(uitest::WaitFor([&] { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<ui::WPARAM>{0, 1, 2, 3, 4}));
}

// The close message ends a modal run with its wParam as the result.
class ModalCloseTest : public MessengerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ModalCloseTest, CloseMessageCarriesTheResult) {
  const ui::HWND hwnd = w->GetHWND();
  const int result = GetParam();
  // The zero-delay timer fires only once ShowModal has entered its loop. The close message
  // therefore arrives during the modal run.
  QTimer::singleShot(0, [hwnd, result] { ui::Messenger::Post(hwnd, ui::msg::kClose, result); });
  EXPECT_EQ(w->ShowModal(), result);
  EXPECT_TRUE(w->IsDestroyed());
  EXPECT_FALSE(ui::WindowHandle::IsWindow(hwnd));
}
// Zero is among the results, so a close carrying 0 is not confused with any other way the run
// ends.
INSTANTIATE_TEST_SUITE_P(Results, ModalCloseTest, ::testing::Values(0, ui::IDOK, ui::IDCANCEL));

// The timer deletes every TestWnd under parent, child included, while child's modal run is active.
// The run then ends with 0.
TEST_F(MessengerTest, DeletingAModalWindowEndsItsRun) {
  QWidget parent;
  auto* child = new uitest::TestWnd();
  ASSERT_TRUE(child->Create(&parent, "child"));
  QTimer::singleShot(0, [&parent] {
    // The owner goes away and takes the modal window with it.
    for (auto* c : parent.findChildren<uitest::TestWnd*>()) delete c;
  });
  EXPECT_EQ(child->ShowModal(), 0);
}

TEST_F(MessengerTest, CaptionCloseButtonClosesWithCancel) {
  QWidget* btn = w->FindControl("btn");
  // Renaming the button to closebtn makes its click act as the caption close button.
  btn->setObjectName("closebtn");
  QTimer::singleShot(0, [btn] { ui::SendNotify(btn, ui::notify::kClick); });
  EXPECT_EQ(w->ShowModal(), ui::IDCANCEL);
}

struct PlaceCase {
  const char* name;
  int alignment;
  QPoint expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class MenuPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// Every case uses point (100,200) and size (50,80). Right alignment moves x to 100 - 50 = 50,
// bottom alignment moves y to 200 - 80 = 120, and left or top leaves the coordinate at the point.
TEST_P(MenuPlaceTest, TheAlignedSideSitsAtThePoint) {
  EXPECT_EQ(ui::MenuWnd::Place(QPoint(100, 200), QSize(50, 80), GetParam().alignment), GetParam().expected);
}

using M = ui::MenuWnd;
const PlaceCase kPlaceCases[] = {
    {"None", 0, {100, 200}},
    {"LeftTop", M::kAlignLeft | M::kAlignTop, {100, 200}},
    {"Right", M::kAlignRight, {50, 200}},
    {"Bottom", M::kAlignBottom, {100, 120}},
    {"RightBottom", M::kAlignRight | M::kAlignBottom, {50, 120}},
    {"LeftBottom", M::kAlignLeft | M::kAlignBottom, {100, 120}},
    {"RightTop", M::kAlignRight | M::kAlignTop, {50, 200}},
    {"LeftAndRightRightWins", M::kAlignLeft | M::kAlignRight, {50, 200}},
};
// Each generated test is named after its case, so a failure shows which alignment broke.
INSTANTIATE_TEST_SUITE_P(Alignments, MenuPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

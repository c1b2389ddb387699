// The termination signals reach the UI thread as a Qt signal, and the
// handlers that were there before come back when the watcher goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <vector>

#include "platform/SignalWatcher.h"

namespace {

TEST(SignalWatcher, TerminationSignalsArriveAsQtSignalsInOrder) {
  platform::SignalWatcher watcher;
  ASSERT_TRUE(watcher.IsWatching());
  std::vector<int> got;
  QObject::connect(&watcher, &platform::SignalWatcher::Received, [&](int s) { got.push_back(s); });
  // std::raise runs the handler on this thread, but the Qt signals arrive only when the event loop
  // turns, which is polled for up to 2 s.
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(std::raise(s), 0);
  QElapsedTimer t;
  t.start();
  while (got.size() < 3 && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

TEST(SignalWatcher, OneAtATimeAndThePreviousHandlersComeBack) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before = {};
  // SIGHUP is set to ignored first, so the test can see the watcher replace that handler and put
  // it back.
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
  {
    platform::SignalWatcher first;
    platform::SignalWatcher second;
    EXPECT_TRUE(first.IsWatching());
    // Only the first watcher installs handlers; the second reports that it is not watching.
    EXPECT_FALSE(second.IsWatching());
    struct sigaction now = {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN);
  }
  struct sigaction after = {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  // Restores whatever SIGHUP handler was in place before the test.
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace

// The device command worker: jobs run in order off the UI thread, completions
// come back on it, quick repeats coalesce, cancel and stop never hang.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "device/CommandWorker.h"
#include "platform/Event.h"

namespace {

using device::CommandWorker;

// Polls the predicate and processes Qt events for up to 5 ms each round, so completions queued
// back to this thread get to run. It returns false once more than ms milliseconds pass (3000 by
// default), so a hung worker fails an ASSERT instead of blocking the test.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Five jobs record their index and the thread they ran on. The test expects no job body on this
// thread, every completion on it, and both lists in submission order 0..4.
TEST(CommandWorker, RunsJobsInOrderOffTheUiThreadAndCompletesOnIt) {
  CommandWorker worker;
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<int> completed;
  // Atomic because job bodies write it from the worker's thread, while doneOffUi is only written
  // by completions.
  std::atomic<bool> workOnUi{false};
  bool doneOffUi = false;
  for (int i = 0; i < 5; ++i) {
    worker.Submit(
        [&, i](const platform::Event&) {
          if (std::this_thread::get_id() == ui) workOnUi = true;
          ran.push_back(i);  // the completions below read it only after the hand-over
          return i;
        },
        [&](int result) {
          if (std::this_thread::get_id() != ui) doneOffUi = true;
          completed.push_back(result);
        });
  }
  // Read before any event is pumped, so none of the five completions can have been delivered yet.
  EXPECT_EQ(worker.Outstanding(), 5);
  ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
  EXPECT_FALSE(workOnUi);
  EXPECT_FALSE(doneOffUi);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The first job blocks for up to 5 s, so the four "slider" jobs wait in the queue and only value 4
// is expected to run and report. The unkeyed job 100 is still expected to run after it.
TEST(CommandWorker, QueuedJobsWithOneKeyCoalesceToTheLatest) {
  CommandWorker worker;
  platform::Event release(true, false);
  std::vector<int> sent;
  std::vector<int> told;
  // The first job holds the worker, so the keyed ones wait in the queue.
  worker.Submit([&](const platform::Event&) {
    release.Wait(5000);
    return 0;
  });
  for (int value = 1; value <= 4; ++value)
    worker.Submit(
        [&sent, value](const platform::Event&) {
          sent.push_back(value);
          return value;
        },
        [&told](int r) { told.push_back(r); }, "slider");
  worker.Submit([&sent](const platform::Event&) {
    sent.push_back(100);
    return 100;
  });
  // 3 counts the blocking job, the one surviving "slider" job and job 100.
  EXPECT_EQ(worker.Outstanding(), 3);
  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
  EXPECT_EQ(sent, (std::vector<int>{4, 100}));
  // The replaced slider jobs never run their completions, so only 4 is reported.
  EXPECT_EQ(told, (std::vector<int>{4}));
}

// Three jobs submitted together give one true/false pair, and a later lone job gives a second
// pair.
TEST(CommandWorker, BusyIsToldOnceForARunOfJobs) {
  CommandWorker worker;
  std::vector<bool> busy;
  worker.SetBusyHandler([&busy](bool b) { busy.push_back(b); });
  for (int i = 0; i < 3; ++i) worker.Submit([](const platform::Event&) { return 1; });
  ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
  worker.Submit([](const platform::Event&) { return 1; });
  ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
  EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false}));
}

// The first job is running and blocked, three more are queued, and CancelPending is expected to
// finish those three as kCancelled without running them. The running job then completes normally
// with 1.
TEST(CommandWorker, CancelPendingCompletesQueuedJobsAsCancelled) {
  CommandWorker worker;
  platform::Event release(true, false);
  std::vector<int> results;
  std::atomic<bool> started{false};
  worker.Submit(
      [&](const platform::Event&) {
        started = true;
        release.Wait(5000);
        return 1;
      },
      [&results](int r) { results.push_back(r); });
  // Waiting for started ensures the first job has left the queue, so CancelPending does not touch
  // it.
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  std::atomic<int> ranLater{0};
  for (int i = 0; i < 3; ++i)
    worker.Submit(
        [&ranLater](const platform::Event&) {
          ++ranLater;
          return 1;
        },
        [&results](int r) { results.push_back(r); });
  worker.CancelPending();
  // Checked without pumping events, so the cancelled completions must be delivered from inside
  // CancelPending itself.
  EXPECT_EQ(results,
            (std::vector<int>{CommandWorker::kCancelled, CommandWorker::kCancelled, CommandWorker::kCancelled}));
  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
  EXPECT_EQ(ranLater, 0);
  EXPECT_EQ(results.back(), 1);
}

// The job waits 60 s on io, and the cancel hook sets io, so Stop(1000) is expected to return true
// in under a second. The stopped job's completion must never run, even after the worker is
// destroyed.
TEST(CommandWorker, StopCutsABlockedJobShortThroughTheCancelHookAndDropsCompletions) {
  platform::Event io(true, false);  // stands for a read that waits on a silent device
  bool completed = false;
  {
    CommandWorker worker;
    worker.SetCancelIo([&io] { io.Set(); });
    std::atomic<bool> started{false};
    worker.Submit(
        [&](const platform::Event&) {
          started = true;
          io.Wait(60000);
          return 0;
        },
        [&completed](int) { completed = true; });
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(worker.Stop(1000));
    EXPECT_LT(t.elapsed(), 1000);
    // The worker takes new jobs after a stop (a device object outlives its connections).
    int again = 0;
    worker.Submit([](const platform::Event&) { return 7; }, [&again](int r) { again = r; });
    ASSERT_TRUE(PumpUntil([&] { return worker.IsIdle(); }));
    EXPECT_EQ(again, 7);
  }
  // Events are pumped after the worker is gone, so any completion still queued would run here and
  // flip completed.
  QApplication::processEvents();
  EXPECT_FALSE(completed);
}

// The job waits on the stop event it is handed, so Stop must signal that event for the 60 s wait
// to end early.
TEST(CommandWorker, WaitsInsideAJobEndWithTheStopEvent) {
  CommandWorker worker;
  std::atomic<bool> started{false};
  worker.Submit([&started](platform::Event& stop) {
    started = true;
    return stop.Wait(60000) ? 0 : 1;
  });
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(worker.Stop(1000));
  EXPECT_LT(t.elapsed(), 1000);
}

}  // namespace

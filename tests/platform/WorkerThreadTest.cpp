/*
 * Covers WorkerThread and Event. A worker runs one body at a time and hands it a ThreadParam with
 * the owner pointer and a stop event. Stop signals the body, runs the hook given to SetCancel so a
 * blocked body can return, and waits up to the given milliseconds. If the body has not ended by
 * then, Stop returns false and leaves that thread behind. Event comes in manual-reset and
 * auto-reset forms.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/WorkerThread.h"

namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, BodySeesItsParameterBlockAndStopsOnTheEvent) {
  platform::WorkerThread worker;
  int owner = 0;
  std::atomic<int> steps{0};
  std::atomic<void*> seenOwner{nullptr};
  ASSERT_TRUE(worker.Start(&owner, [&](const platform::ThreadParam& p) {
    seenOwner = p.owner;
    while (!p.stopEvent->Wait(1)) ++steps;
  }));
  while (steps < 3) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(worker.Start(&owner, [](const platform::ThreadParam&) {}));  // one body at a time
  EXPECT_TRUE(worker.Stop(1000));
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(seenOwner.load(), &owner);
}

TEST(WorkerThread, CancelHookRunsSoABlockedBodyEnds) {
  platform::WorkerThread worker;
  platform::Event io(true, false);  // stands for a pending read
  worker.SetCancel([&] { io.Set(); });
  worker.Start(nullptr, [&](const platform::ThreadParam&) { io.Wait(-1); });
  std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(worker.Stop(1000));
}

TEST(WorkerThread, BodyIgnoringItsEventIsLeftBehindAfterTheBound) {
  auto release = std::make_shared<platform::Event>(true, false);
  {
    platform::WorkerThread worker;
    // The body holds its own share of the event, so it can still wait on it after the worker and
    // this scope are gone.
    worker.Start(nullptr, [release](const platform::ThreadParam&) { release->Wait(5000); });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.Stop(50));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    // A new body may start while the straggler is still out there.
    EXPECT_TRUE(worker.Start(nullptr, [](const platform::ThreadParam& p) { p.stopEvent->Wait(-1); }));
    EXPECT_TRUE(worker.Stop(1000));
  }
  release->Set();  // the straggler ends on its own state, after its owner is gone
  std::this_thread::sleep_for(20ms);
}

TEST(Event, AutoResetWakesOneWaiterAndManualResetStaysSet) {
  platform::Event manual(true, false), automatic(false, false);
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  automatic.Set();
  EXPECT_TRUE(automatic.Wait(0));
  // The successful wait above consumed the auto-reset signal.
  EXPECT_FALSE(automatic.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(10));
}

}  // namespace

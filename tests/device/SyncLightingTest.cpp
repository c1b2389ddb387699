/*
 * Tests for SyncLighting's tick counting per speed, the static, off and unknown effect types, and
 * a worker thread that stays idle while nothing takes part, yet stops within its time limit.
 */
#include <gtest/gtest.h>

#include "device/SyncLighting.h"

namespace {

using device::SyncLighting;

TEST(SyncLighting, StepsComeEveryThresholdCountedTicksForEachSpeed) {
  for (int speed = 0; speed <= 4; ++speed) {
    SyncLighting sync;
    device::CommonEffect e;
    e.params.speed = static_cast<uint8_t>(speed);
    sync.SetEffect(e);
    int steps = 0;
    uint32_t now = 1000;
    for (int i = 0; i < 300; ++i) {
      now += 2;  // each reading moves more than 1 ms, so each is counted
      if (sync.Tick(now)) ++steps;
    }
    // With threshold T, 300 counted readings give 300/T steps; the integer division drops a
    // partial count.
    EXPECT_EQ(steps, 300 / SyncLighting::Threshold(speed)) << "speed " << speed;
  }
}

struct TypeCase {
  int type;
  bool dark;
};

class SyncLightingTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SyncLightingTypes, StaticShowsTheSetColourAndOffIsDark) {
  SyncLighting sync;
  device::CommonEffect e;
  e.type = GetParam().type;
  e.params.light = 5;
  e.params.red = 10;
  e.params.green = 20;
  e.params.blue = 30;
  sync.SetEffect(e);
  const device::LedColor c = sync.Step(5000);
  if (GetParam().dark) {
    EXPECT_EQ(c.brightness, 0);
    EXPECT_EQ(c.red + c.green + c.blue, 0);
  } else {
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.green, 20);
    EXPECT_EQ(c.blue, 30);
    EXPECT_GT(c.brightness, 0);
  }
}

// Type 1 is static and shows its colour. Type 4 is off, and the unknown type 9 is dark as well.
INSTANTIATE_TEST_SUITE_P(Table, SyncLightingTypes, ::testing::Values(TypeCase{1, false}, TypeCase{4, true}, TypeCase{9, true}));

TEST(SyncLighting, ThreadSleepsWhileNothingTakesPartAndStopsPromptly) {
  SyncLighting sync;
  std::atomic<int> applied{0};
  std::atomic<bool> any{false};
  uint32_t clock = 0;
  std::mutex clockMutex;
  // The first hook reports whether anything takes part (false here), and the second counts applied
  // colours. The third is a clock that moves 2 ms per reading, under a mutex because the worker
  // thread calls it.
  SyncLighting::Hooks hooks{[&] { return any.load(); }, [&](const device::LedColor&) { ++applied; },
                            [&] {
                              std::lock_guard l(clockMutex);
                              return clock += 2;
                            }};
  platform::WorkerThread worker;
  worker.Start(nullptr, [&](const platform::ThreadParam& p) { sync.Run(p, hooks); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(applied.load(), 0);
  // Stop must succeed within 1000 ms, even though the idle thread may be in a 1000 ms wait.
  EXPECT_TRUE(worker.Stop(1000));  // even from its 1000 ms idle wait
}

}  // namespace

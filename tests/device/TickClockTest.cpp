#include <gtest/gtest.h>

#include <cmath>

#include "device/SyncLighting.h"
#include "device/TickCounter.h"

namespace {

// A true 1 ms clock read once per millisecond for `seconds`; the runs a
// threshold allows per second, fed through the shared tick clock or not.
double RunsPerSecond(int threshold, int seconds, bool quantised) {
  device::TickCounter ticks;
  int runs = 0;
  for (uint64_t ms = 1; ms <= static_cast<uint64_t>(seconds) * 1000; ++ms) {
    const uint32_t reading = quantised ? device::QuantiseToTick(ms) : static_cast<uint32_t>(ms);
    if (ticks.Due(reading, threshold)) ++runs;
  }
  return static_cast<double>(runs) / seconds;
}

TEST(TickClock, QuantisedReadingsMoveInStepsOf15Or16Milliseconds) {
  uint32_t last = device::QuantiseToTick(0);
  int moves = 0;
  for (uint64_t ms = 1; ms <= 1000; ++ms) {
    const uint32_t now = device::QuantiseToTick(ms);
    if (now == last) continue;
    EXPECT_TRUE(now - last == 15 || now - last == 16) << ms;
    last = now;
    ++moves;
  }
  EXPECT_EQ(moves, 64);
}

struct PeriodCase {
  int threshold;
  double periodMs;  // the effect period the threshold was made for
};

class EffectPeriods : public ::testing::TestWithParam<PeriodCase> {};

// On a 1 ms clock the effects keep the pace of a 64 Hz tick: a threshold of
// t counted ticks is t x 15.625 ms (0 and 1 are one tick).
TEST_P(EffectPeriods, MatchTheTickClockPaceOnAMillisecondClock) {
  const PeriodCase c = GetParam();
  const double expected = 1000.0 / c.periodMs;
  EXPECT_NEAR(RunsPerSecond(c.threshold, 20, true), expected, expected * 0.02 + 0.1) << "threshold " << c.threshold;
  // Without the shared clock the same rule counts every other millisecond.
  if (c.threshold >= 1) {
    EXPECT_GT(RunsPerSecond(c.threshold, 2, false), expected * 7);
  }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, EffectPeriods,
                         ::testing::Values(PeriodCase{0, 15.625}, PeriodCase{1, 15.625}, PeriodCase{2, 31.25},
                                           PeriodCase{4, 62.5}, PeriodCase{8, 125.0}, PeriodCase{28, 437.5}));

TEST(TickClock, SynchronisedBreathingTakesItsIntendedTimeOnAMillisecondClock) {
  // Speed 4: a step every 7 ticks; a breath is 128 steps: 128 x 7 x 15.625 ms = 14 s.
  device::SyncLighting sync;
  device::CommonEffect e;
  e.type = 0;
  e.params.speed = 4;
  sync.SetEffect(e);
  int steps = 0;
  for (uint64_t ms = 1; ms <= 14000; ++ms)
    if (sync.Tick(device::QuantiseToTick(ms))) ++steps;
  EXPECT_NEAR(steps, 128, 1);
}

}  // namespace

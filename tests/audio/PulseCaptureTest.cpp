// The sound-server backend without a server: it keeps trying on its back-off
// and a stop ends it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/PulseCapture.h"

using platform::PulseCapture;

namespace {

TEST(PulseCapture, BackOffDoublesFrom250To2000) {
  const int expected[] = {500, 1000, 2000, 2000, 2000};
  int wait = PulseCapture::kFirstRetryMs;
  for (int e : expected) {
    wait = PulseCapture::NextRetryMs(wait);
    EXPECT_EQ(wait, e);
  }
  EXPECT_EQ(PulseCapture::NextRetryMs(0), PulseCapture::kFirstRetryMs) << "never retries in a tight loop";
}

TEST(PulseCapture, WithoutAServerItRunsRetriesAndStopsPromptly) {
  setenv("PULSE_SERVER", "unix:/nonexistent/corvane-test/native", 1);
  PulseCapture capture;
  int packets = 0;
  platform::AudioCapture::Handlers h;
  h.data = [&](const int16_t*, size_t) { ++packets; };
  ASSERT_TRUE(capture.Start(h));
  EXPECT_TRUE(capture.IsRunning());
  EXPECT_FALSE(capture.Start(h)) << "one loop per backend";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // two or three attempts
  EXPECT_EQ(capture.DeviceName(), "");
  const auto t0 = std::chrono::steady_clock::now();
  capture.Stop();
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(took, std::chrono::seconds(2)) << "a stop never waits for the next attempt";
  EXPECT_FALSE(capture.IsRunning());
  EXPECT_EQ(packets, 0);
  capture.Stop();  // twice is harmless
  unsetenv("PULSE_SERVER");
}

}  // namespace

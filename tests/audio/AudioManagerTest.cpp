// The capture manager on the buffer-fed backend. The test thread plays the
// UI thread: it runs the calls the manager posts when it chooses to.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "audio/CAudioManager.h"
#include "audio/CAudioRecorImpl.h"
#include "audio/SpectrumFft.h"
#include "platform/audio/BufferCapture.h"

using audio::CAudioManager;
using audio::SpectrumFft;

namespace {

// The full circle, 2π.
const double kPi2 = 2 * std::acos(-1.0);

// A sine that completes `bin` cycles every 1024 samples, so a 1024-point transform puts its peak
// in bin `bin`. `offset` continues the wave from that sample, letting short pieces join into one
// unbroken tone.
std::vector<int16_t> Tone(double bin, size_t n, size_t offset = 0, double amplitude = 300) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(kPi2 * bin * static_cast<double>(i + offset) / 1024)));
  return v;
}

// Index of the largest value, starting from 1 so that bin 0 is never chosen.
int PeakBin(const std::vector<int32_t>& s) {
  int peak = 1;
  for (int k = 1; k < static_cast<int>(s.size()); ++k)
    if (s[k] > s[peak]) peak = k;
  return peak;
}

class ManagerTest : public ::testing::Test {
 protected:
  // The factory keeps and counts each backend it makes, at 44100 Hz stereo. The poster only queues
  // calls, so the test decides when the UI side runs.
  ManagerTest()
      : manager(
            [this] {
              auto b = std::make_unique<platform::BufferCapture>(platform::AudioFormat{44100, 2});
              backend = b.get();
              ++backendsMade;
              return b;
            },
            [this](std::function<void()> fn) {
              std::lock_guard lock(mutex);
              posted.push_back(std::move(fn));
            }) {
    manager.SetSpectrumSink([this](const int32_t* s, int n) { spectra.emplace_back(s, s + n); });
  }

  // The UI thread's turn: every call posted so far.
  void RunPosted() {
    // The lock is released before each call runs, so a call that posts more can do so without
    // deadlock, and those calls run in the same turn.
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(mutex);
        if (posted.empty()) return;
        fn = std::move(posted.front());
        posted.pop_front();
      }
      fn();
    }
  }
  void Feed(std::vector<int16_t> p) { backend->Feed(std::move(p)); }

  std::mutex mutex;
  std::deque<std::function<void()>> posted;
  std::vector<std::vector<int32_t>> spectra;
  platform::BufferCapture* backend = nullptr;
  int backendsMade = 0;
  // Declared last, so the manager is built after the members its callbacks use and destroyed
  // before them.
  CAudioManager manager;
};

TEST_F(ManagerTest, EachPacketBecomesOneSpectrumOnTheUiSide) {
  ASSERT_TRUE(manager.Start());
  ASSERT_TRUE(manager.Start()) << "a second start keeps the running capture";
  EXPECT_EQ(backendsMade, 1);
  for (int i = 0; i < 5; ++i) Feed(Tone(37, 1024));
  backend->WaitDelivered();
  // All packets are delivered, yet no spectrum exists until the posted calls run.
  EXPECT_TRUE(spectra.empty()) << "nothing is analysed off the UI thread";
  RunPosted();
  ASSERT_EQ(spectra.size(), 5u);
  for (const auto& s : spectra) {
    ASSERT_EQ(s.size(), static_cast<size_t>(SpectrumFft::kBins));
    EXPECT_EQ(PeakBin(s), 37);
    // Bin 0 must be 0 in every spectrum.
    EXPECT_EQ(s[0], 0);
  }
  const CAudioManager::Stats st = manager.GetStats();
  EXPECT_EQ(st.packets, 5u);
  EXPECT_EQ(st.peakBin, 37);
  EXPECT_EQ(st.format.rate, 44100);
  EXPECT_EQ(st.format.channels, 2);
}

TEST_F(ManagerTest, SilentPacketsAreNotAnalysed) {
  ASSERT_TRUE(manager.Start());
  // All-zero packets of 1024 and 480 samples give no spectrum; only the tone does.
  Feed(std::vector<int16_t>(1024, 0));
  Feed(Tone(10, 1024));
  Feed(std::vector<int16_t>(480, 0));
  backend->WaitDelivered();
  RunPosted();
  EXPECT_EQ(spectra.size(), 1u);
}

TEST_F(ManagerTest, ShortPacketsAreAnalysedOverTheNewest1024Samples) {
  ASSERT_TRUE(manager.Start());
  // Four packets of 256 samples that continue one another.
  for (size_t part = 0; part < 4; ++part) Feed(Tone(64, 256, part * 256));
  backend->WaitDelivered();
  RunPosted();
  ASSERT_EQ(spectra.size(), 4u);
  // The fourth sees the whole tone, exactly as one packet of 1024 would give.
  std::vector<std::complex<double>> work(2 * SpectrumFft::kSize);
  std::vector<int32_t> whole(SpectrumFft::kBins);
  const auto full = Tone(64, 1024);
  SpectrumFft::Analyse(full.data(), work.data(), whole.data());
  EXPECT_EQ(spectra[3], whole);
  EXPECT_EQ(PeakBin(spectra[0]), PeakBin(whole)) << "even the first short packet shows the tone";
}

TEST_F(ManagerTest, StalledUiThreadLosesOldPacketsNotTheCaptureThread) {
  ASSERT_TRUE(manager.Start());
  constexpr int kPackets = 100;
  // Packet i peaks at bin 5 + i % 50, so the last one, i = 99, peaks at bin 54.
  for (int i = 0; i < kPackets; ++i) Feed(Tone(5 + i % 50, 1024));
  // The backend delivers everything although nobody reads: it never waits on the UI.
  backend->WaitDelivered();
  EXPECT_EQ(backend->Delivered(), static_cast<size_t>(kPackets));
  RunPosted();
  EXPECT_EQ(spectra.size(), CAudioManager::kQueuePackets);
  // Only kQueuePackets spectra come out; the other 100 - kQueuePackets packets are counted as
  // dropped.
  EXPECT_EQ(manager.GetStats().dropped, kPackets - CAudioManager::kQueuePackets);
  // The newest packet is the last analysed.
  EXPECT_EQ(PeakBin(spectra.back()), 5 + (kPackets - 1) % 50);
}

TEST_F(ManagerTest, StopJoinsAndLeavesNothingBehind) {
  ASSERT_TRUE(manager.Start());
  Feed(Tone(20, 1024));
  backend->WaitDelivered();
  // Stops after delivery but before the posted calls run, so those calls must find nothing to
  // analyse.
  manager.Stop();
  EXPECT_FALSE(manager.IsRunning());
  RunPosted();
  EXPECT_TRUE(spectra.empty()) << "packets not analysed before the stop are dropped";
  // A new start makes a new backend that works as the first did.
  ASSERT_TRUE(manager.Start());
  EXPECT_EQ(backendsMade, 2);
  Feed(Tone(20, 1024));
  backend->WaitDelivered();
  RunPosted();
  EXPECT_EQ(spectra.size(), 1u);
}

TEST_F(ManagerTest, PostedCallOutlivingTheManagerDoesNothing) {
  std::deque<std::function<void()>> leftover;
  {
    // The queue outlives the manager through leftover, so the posted call can be run after the
    // manager is gone.
    std::deque<std::function<void()>> calls;
    std::mutex m;
    platform::BufferCapture* b = nullptr;
    CAudioManager local(
        [&b] {
          auto p = std::make_unique<platform::BufferCapture>();
          b = p.get();
          return p;
        },
        [&](std::function<void()> fn) {
          std::lock_guard lock(m);
          calls.push_back(std::move(fn));
        });
    ASSERT_TRUE(local.Start());
    b->Feed(Tone(9, 1024));
    b->WaitDelivered();
    local.Stop();
    leftover = std::move(calls);
  }
  ASSERT_EQ(leftover.size(), 1u);
  leftover.front()();  // must not touch the destroyed manager
}

TEST(AudioRecorder, ActsOnlyOnItsOwnTag) {
  // No poster is given, because only the recorder's tag handling is under test.
  CAudioManager manager([] { return std::make_unique<platform::BufferCapture>(); }, nullptr);
  audio::CAudioRecorImpl recorder(manager);
  // A command with any other tag is ignored: the target stays 0 and no capture starts.
  recorder.Control(audio::CAudioRecorImpl::kTag + 1, audio::CAudioRecorImpl::kSetTarget, 42);
  EXPECT_EQ(recorder.Target(), 0u);
  recorder.Control(audio::CAudioRecorImpl::kTag + 1, audio::CAudioRecorImpl::kStart, 0);
  EXPECT_FALSE(manager.IsRunning());
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kSetTarget, 42);
  EXPECT_EQ(recorder.Target(), 42u);
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kStart, 0);
  EXPECT_TRUE(manager.IsRunning());
  recorder.Control(audio::CAudioRecorImpl::kTag, audio::CAudioRecorImpl::kStop, 0);
  EXPECT_FALSE(manager.IsRunning());
}

}  // namespace

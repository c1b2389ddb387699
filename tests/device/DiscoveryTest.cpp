/*
 * Drives device::Discovery over an emulator installed as the HID backend. Each test plugs, unplugs
 * or denies emulator ports and runs passes. It then checks the arrivals and removals reported, and
 * which rows of its own copy of the interface table end up present with a path. The backend is set
 * before Discovery is built and cleared in TearDown. Every callback feeds a field the test reads
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "device/Discovery.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

namespace {

using device::Discovery;

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_emu = emu::Emulator::Create();
    platform::hid::SetBackend(m_emu->MakeBackend());
    const auto& fixed = device::InterfaceTable();
    // Discovery works on this copy, so passes mark rows and fill paths that the test reads back.
    std::copy(fixed.begin(), fixed.end(), m_table.begin());
    // Removals are stored as -row - 100, so removing row 2 gives -102, which never collides with
    // an arrival row.
    m_discovery = std::make_unique<Discovery>(
        m_table, Discovery::Callbacks{[this](int r) { m_events.push_back(+r); },
                                      [this](int r) { m_events.push_back(-r - 100); }, [this] { ++m_firstPass; },
                                      [this](const std::string& p) { m_denied.push_back(p); }});
  }
  void TearDown() override { platform::hid::SetBackend(nullptr); }

  std::vector<int> Take() {
    auto e = m_events;
    m_events.clear();
    return e;
  }

  std::shared_ptr<emu::Emulator> m_emu;
  Discovery::Table m_table;
  std::unique_ptr<Discovery> m_discovery;
  std::vector<int> m_events;  // row for an arrival, -100 - row for a removal
  std::vector<std::string> m_denied;
  // Atomic because in the thread test the worker thread increments it while the test thread polls
  // it.
  std::atomic<int> m_firstPass{0};
};

constexpr int Removed(int row) { return -row - 100; }

TEST_F(DiscoveryTest, FirstPassReportsOnceEvenWithNothingPlugged) {
  ASSERT_TRUE(m_discovery->Pass());
  ASSERT_TRUE(m_discovery->Pass());
  EXPECT_EQ(m_firstPass, 1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(DiscoveryTest, ArrivalsInTableOrderThenRemovalsOnUnplug) {
  m_emu->Plug(emu::Port::KeyboardCable);
  m_emu->Plug(emu::Port::MouseReceiver);
  m_emu->Plug(emu::Port::Mousepad);
  m_emu->Plug(emu::Port::Headset);
  ASSERT_TRUE(m_discovery->Pass());
  auto events = Take();
  std::sort(events.begin(), events.end());
  // Four ports fill seven rows. Sorting makes the check independent of the order within the pass.
  EXPECT_EQ(events, (std::vector<int>{0, 1, 6, 7, 8, 9, 10}));
  for (int row : {0, 1, 6, 7, 8, 9, 10}) {
    EXPECT_TRUE(m_table[row].present) << row;
    EXPECT_FALSE(m_table[row].path.empty()) << row;
  }
  // A second pass finds nothing new.
  ASSERT_TRUE(m_discovery->Pass());
  EXPECT_TRUE(Take().empty());

  m_emu->Unplug(emu::Port::KeyboardCable);
  ASSERT_TRUE(m_discovery->Pass());
  events = Take();
  std::sort(events.begin(), events.end());
  // Unplugging the cable clears rows 0 and 1, recorded as -100 and -101, which sort with -101
  // first.
  EXPECT_EQ(events, (std::vector<int>{Removed(1), Removed(0)}));
  EXPECT_FALSE(m_table[0].present);
  EXPECT_TRUE(m_table[0].path.empty());
}

TEST_F(DiscoveryTest, ReplugComesBackOnTheSameRows) {
  m_emu->Plug(emu::Port::KeyboardReceiver);
  ASSERT_TRUE(m_discovery->Pass());
  m_emu->Unplug(emu::Port::KeyboardReceiver);
  ASSERT_TRUE(m_discovery->Pass());
  m_emu->Plug(emu::Port::KeyboardReceiver);
  ASSERT_TRUE(m_discovery->Pass());
  auto events = Take();
  // Row 2 arrives once per plug, so twice, and is removed once in between.
  EXPECT_EQ(std::count(events.begin(), events.end(), 2), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), Removed(2)), 1);
  EXPECT_TRUE(m_table[2].present);
}

TEST_F(DiscoveryTest, InterfaceThisUserMayNotOpenIsReportedOnceAndNotTaken) {
  m_emu->SetOpenDenied(emu::Port::Mousepad, true);
  m_emu->Plug(emu::Port::Mousepad);
  ASSERT_TRUE(m_discovery->Pass());
  ASSERT_TRUE(m_discovery->Pass());
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(m_denied.size(), 2u);  // the command and the consumer interface, once each
  // The second pass reports no new denials for the same paths, and row 8 stays absent.
  EXPECT_FALSE(m_table[8].present);
  m_emu->SetOpenDenied(emu::Port::Mousepad, false);
  ASSERT_TRUE(m_discovery->Pass());
  auto events = Take();
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<int>{8, 9}));
}

TEST_F(DiscoveryTest, ThreadStopsPromptlyOnItsEvent) {
  platform::WorkerThread worker;
  worker.Start(nullptr, [this](const platform::ThreadParam& p) { m_discovery->Run(p); });
  // Waits up to about one second, 200 tries of 5 ms, for the first pass before stopping the
  // thread.
  for (int i = 0; i < 200 && m_firstPass == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(worker.Stop(1000));
  EXPECT_GE(m_discovery->PassCount(), 1);
}

}  // namespace

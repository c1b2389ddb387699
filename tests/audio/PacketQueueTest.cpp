// The queue between the capture thread and the UI thread: order, the oldest
// giving way when full, the wake-up rule, and a producer that never waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/PacketQueue.h"
#include "audio/SampleWindow.h"

using audio::PacketQueue;
using audio::SampleWindow;

namespace {

// The first test makes each packet's length equal its tag, so a popped size shows the packet came
// out whole.
std::vector<int16_t> Packet(int16_t tag, size_t n = 3) { return std::vector<int16_t>(n, tag); }

TEST(PacketQueue, KeepsOrderAndDropsTheOldestWhenFull) {
  struct Case {
    size_t capacity;
    int pushed;
    std::vector<int16_t> popped;
    size_t dropped;
  } const cases[] = {
      {3, 2, {1, 2}, 0},
      {3, 3, {1, 2, 3}, 0},
      {3, 5, {3, 4, 5}, 2},
      {1, 4, {4}, 3},
  };
  for (const Case& c : cases) {
    // For example, capacity 3 with 5 pushes drops packets 1 and 2, leaving 3, 4, 5 and a Dropped()
    // of 2.
    PacketQueue q(c.capacity);
    for (int i = 1; i <= c.pushed; ++i) {
      const auto p = Packet(static_cast<int16_t>(i), static_cast<size_t>(i));
      q.Push(p.data(), p.size());
    }
    std::vector<int16_t> got;
    std::vector<int16_t> out;
    // Pop returns false once the queue is empty, which ends the drain.
    while (q.Pop(out)) {
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out.size(), static_cast<size_t>(out[0])) << "a packet keeps its own length";
      got.push_back(out[0]);
    }
    EXPECT_EQ(got, c.popped) << "capacity " << c.capacity << " pushed " << c.pushed;
    EXPECT_EQ(q.Dropped(), c.dropped);
  }
}

// Push returns true only when the queue was empty before it, so the consumer is woken once per
// batch and not once per packet.
TEST(PacketQueue, ReportsEmptyToFullTransitionsOnly) {
  PacketQueue q(4);
  const auto p = Packet(7);
  EXPECT_TRUE(q.Push(p.data(), p.size()));
  EXPECT_FALSE(q.Push(p.data(), p.size()));
  std::vector<int16_t> out;
  ASSERT_TRUE(q.Pop(out));
  // After one pop a packet still waits, so this push makes no empty-to-non-empty transition.
  EXPECT_FALSE(q.Push(p.data(), p.size())) << "one still waits";
  while (q.Pop(out)) {
  }
  EXPECT_TRUE(q.Push(p.data(), p.size()));
}

TEST(PacketQueue, ProducerNeverWaitsAndNothingIsSeenTwice) {
  PacketQueue q(8);
  constexpr int kPackets = 20000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < kPackets; ++i) {
      const int16_t v[2] = {static_cast<int16_t>(i & 0x7FFF), static_cast<int16_t>(i >> 15)};
      q.Push(v, 2);
    }
    done = true;
  });
  int popped = 0;
  int last = -1;
  std::vector<int16_t> out;
  // Busy-polls until the producer has finished and nothing is left. Pop failing only means the
  // queue is momentarily empty.
  while (!done || q.Size() > 0) {
    if (!q.Pop(out)) continue;
    const int n = out[0] | (out[1] << 15);
    // Strictly increasing indices show order is kept and no packet is seen twice.
    ASSERT_GT(n, last);
    last = n;
    ++popped;
  }
  producer.join();
  // Every packet is accounted for, either popped or counted as dropped.
  EXPECT_EQ(static_cast<size_t>(popped) + q.Dropped(), static_cast<size_t>(kPackets));
  EXPECT_EQ(last, kPackets - 1) << "the newest packet always survives";
}

TEST(SampleWindow, LongPacketsFromTheirStartShortOnesCompleteTheNewest) {
  SampleWindow w;
  std::vector<int16_t> first(300);
  for (int i = 0; i < 300; ++i) first[i] = static_cast<int16_t>(i + 1);
  // Take returns kSize samples. A 300-sample packet lands at the end, after silence.
  const int16_t* v = w.Take(first.data(), first.size());
  // Before any packet the window is silence.
  for (size_t i = 0; i < SampleWindow::kSize - 300; ++i) ASSERT_EQ(v[i], 0) << i;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(v[SampleWindow::kSize - 300 + i], i + 1);

  std::vector<int16_t> longer(1500);
  for (int i = 0; i < 1500; ++i) longer[i] = static_cast<int16_t>(10000 + i);
  v = w.Take(longer.data(), longer.size());
  // A packet of at least kSize samples is analysed in place, from its start.
  EXPECT_EQ(v, longer.data()) << "a long packet is analysed from its start";

  std::vector<int16_t> shortPacket(100, -5);
  v = w.Take(shortPacket.data(), shortPacket.size());
  // The newest 1024: the last 924 of the long packet, then the short one.
  for (size_t i = 0; i < 924; ++i) ASSERT_EQ(v[i], 10000 + 1500 - 924 + static_cast<int>(i)) << i;
  for (size_t i = 924; i < SampleWindow::kSize; ++i) ASSERT_EQ(v[i], -5) << i;

  std::vector<int16_t> exact(SampleWindow::kSize, 9);
  v = w.Take(exact.data(), exact.size());
  EXPECT_EQ(v, exact.data());
  w.Clear();
  // After Clear, a single sample fills only the last slot; everything before it is silence again.
  v = w.Take(shortPacket.data(), 1);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[SampleWindow::kSize - 1], -5);
}

}  // namespace

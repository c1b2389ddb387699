/*
 * Tests how FrameHistory assembles frames from offset and length chunks. A table of chunk
 * sequences gives the expected counts of complete and torn frames. A second test adds more frames
 * than kCapacity, checks that the newest are kept with timestamps in microseconds, and checks that
 * Clear empties the history and resets the counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/FrameHistory.h"

namespace {

using emu::FrameHistory;

struct Report {
  uint32_t offset;
  size_t length;
};

struct HistoryCase {
  const char* name;
  size_t frameLength;
  std::vector<Report> reports;
  uint64_t complete;
  uint64_t torn;
};

class FrameAssembly : public ::testing::TestWithParam<HistoryCase> {};

// Every chunk copies from the start of a 64-byte buffer of 0x5A. Last must return one entry per
// complete frame, each exactly frameLength bytes long.
TEST_P(FrameAssembly, KeepsOnlyFramesCoveredInOrder) {
  const HistoryCase c = GetParam();
  FrameHistory h;
  std::vector<uint8_t> payload(64, 0x5A);
  for (const Report& r : c.reports)
    h.Add(r.offset, payload.data(), r.length, c.frameLength, FrameHistory::Clock::now());
  EXPECT_EQ(h.Complete(), c.complete) << c.name;
  EXPECT_EQ(h.Torn(), c.torn) << c.name;
  EXPECT_EQ(h.Last(100).size(), c.complete) << c.name;
  for (const auto& f : h.Last(100)) EXPECT_EQ(f.bytes.size(), c.frameLength);
}

// 56 + 56 + 8 fills 120 and completes one frame. A jump from 56 to 112, or a restart at 0 before
// 120 is reached, counts one torn frame. Chunks with no start at offset 0 count as neither. 56 +
// 56 passes a 60-byte frame and is torn.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameAssembly,
    ::testing::Values(HistoryCase{"cable", 120, {{0, 56}, {56, 56}, {112, 8}}, 1, 0},
                      HistoryCase{"receiver", 48, {{0, 24}, {24, 24}, {0, 24}, {24, 24}}, 2, 0},
                      HistoryCase{"missing_middle", 120, {{0, 56}, {112, 8}}, 0, 1},
                      HistoryCase{"restarted_before_the_end", 120, {{0, 56}, {0, 56}, {56, 56}, {112, 8}}, 1, 1},
                      HistoryCase{"tail_without_a_start", 120, {{56, 56}, {112, 8}}, 0, 0},
                      HistoryCase{"past_the_end", 60, {{0, 56}, {56, 56}}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each 3-byte chunk completes a frame, added 20 ms apart. Complete counts every frame added, but
// Last keeps only kCapacity, and their steadyUs values differ by 20000.
TEST(FrameHistory, KeepsTheNewestFramesWithRisingTimes) {
  FrameHistory h;
  const uint8_t data[3] = {1, 2, 3};
  auto t = FrameHistory::Clock::now();
  for (size_t i = 0; i < FrameHistory::kCapacity + 10; ++i) {
    t += std::chrono::milliseconds(20);
    h.Add(0, data, 3, 3, t);
  }
  const auto frames = h.Last(FrameHistory::kCapacity + 10);
  EXPECT_EQ(frames.size(), FrameHistory::kCapacity);
  EXPECT_EQ(h.Complete(), FrameHistory::kCapacity + 10);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].steadyUs - frames[i - 1].steadyUs, 20000);
  h.Clear();
  EXPECT_TRUE(h.Last(5).empty());
  EXPECT_EQ(h.Complete(), 0u);
}

}  // namespace

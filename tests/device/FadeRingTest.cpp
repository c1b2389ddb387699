/*
 * Tests for FadeRing, which keeps a fade value per key and a ring of position bytes. FadeStep
 * moves one key a row down a mode's ladder, and Faded is that ladder as a static function.
 * MarkFade sets to 255 the keys whose ring positions are lit, and RotateRing shifts the ring one
 * place. So a marker that is marked, rotated and stepped in turn leaves a fading trail. The cases
 * here pin the ladder rows, how keys out of range are handled, which positions each MarkFade
 * reads, the rotation directions and ClearFade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/FadeRing.h"

using device::FadeRing;

namespace {

// A key at 255 in mode 21 reaches 0 in 26 steps and stays there.
TEST(FadeRing, MusicModeFadesFromFullInTwentySixSteps) {
  FadeRing f;
  f.SetFade(40, 255);
  std::vector<int> seen;
  // The loop ends once Fade reads 0. The 300 cap makes a ladder that never reaches 0 fail the test
  // instead of hanging it.
  while (f.Fade(40) != 0) {
    seen.push_back(f.FadeStep(40, 21));
    ASSERT_LE(seen.size(), 300u) << "never reached 0";
  }
  // Each entry is the value after one step: 255-45=210, then 165, 120, 85, and so on down to
  // 20-5=15. From there each step lowers by 1, from 14 to 0, which adds 15 entries to the 11
  // listed here.
  std::vector<int> expected = {210, 165, 120, 85, 60, 50, 40, 30, 25, 20, 15};
  for (int v = 14; v >= 0; --v) expected.push_back(v);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen.size(), 26u);
  // Once a key is at 0, stepping it again keeps it at 0.
  EXPECT_EQ(f.FadeStep(40, 21), 0);
  EXPECT_EQ(f.Fade(40), 0);
}

// One row of the ladder: a mode, a starting value and the value that Faded must give for them.
struct FadeCase {
  int mode;
  int value;
  int expected;
};

class FadeLadder : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeLadder, FirstRowThatHoldsDecides) {
  // Faded is called without any FadeRing instance, with the value narrowed to uint8_t.
  EXPECT_EQ(FadeRing::Faded(static_cast<uint8_t>(GetParam().value), GetParam().mode), GetParam().expected);
}

// The row boundaries of the three ladders.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeLadder,
    ::testing::Values(FadeCase{0, 255, 215}, FadeCase{0, 128, 88}, FadeCase{0, 127, 97}, FadeCase{0, 64, 34},
                      FadeCase{0, 63, 48}, FadeCase{0, 32, 17}, FadeCase{0, 31, 23}, FadeCase{0, 17, 9},
                      FadeCase{0, 16, 15}, FadeCase{0, 1, 0}, FadeCase{0, 0, 0}, FadeCase{7, 128, 88},
                      FadeCase{7, 64, 34}, FadeCase{7, 63, 53}, FadeCase{7, 32, 22}, FadeCase{29, 31, 23},
                      FadeCase{29, 16, 15}, FadeCase{5, 0, 0}, FadeCase{21, 255, 210}, FadeCase{21, 144, 99},
                      FadeCase{21, 143, 103}, FadeCase{21, 128, 88}, FadeCase{21, 112, 77}, FadeCase{21, 111, 81},
                      FadeCase{21, 96, 66}, FadeCase{21, 80, 55}, FadeCase{21, 64, 44}, FadeCase{21, 63, 53},
                      FadeCase{21, 32, 22}, FadeCase{21, 31, 26}, FadeCase{21, 17, 12}, FadeCase{21, 16, 15},
                      FadeCase{21, 1, 0}, FadeCase{21, 0, 0}),
    [](const auto& info) {
      // Test names look like "mode21_from255".
      return "mode" + std::to_string(info.param.mode) + "_from" + std::to_string(info.param.value);
    });

// No value ever wraps to a bright one: every step lowers a lit key, so each
// key goes dark and stays dark.
TEST(FadeRing, EveryLadderOnlyGoesDown) {
  // Every value from 1 to 255 must drop strictly, so repeated steps reach 0 in at most 255 steps
  // for any of these modes.
  for (int mode : {0, 5, 7, 21, 25, 29}) {
    for (int v = 1; v < 256; ++v)
      ASSERT_LT(FadeRing::Faded(static_cast<uint8_t>(v), mode), v) << "mode " << mode << " value " << v;
    ASSERT_EQ(FadeRing::Faded(0, mode), 0) << "mode " << mode;
  }
}

TEST(FadeRing, KeysOutsideTheListAreLeftAlone) {
  FadeRing f;
  for (int k = 0; k < FadeRing::kFadeCount; ++k) f.SetFade(k, 200);
  // Keys -1 and kFadeCount lie outside the list, so these SetFade calls must not write anywhere.
  f.SetFade(-1, 1);
  f.SetFade(FadeRing::kFadeCount, 1);
  EXPECT_EQ(f.FadeStep(-1, 0), 0);
  EXPECT_EQ(f.FadeStep(FadeRing::kFadeCount, 0), 0);
  EXPECT_EQ(f.Fade(FadeRing::kFadeCount), 0);
  // Every valid key still holds 200. This shows the out-of-range calls did not spill into a
  // neighbouring key.
  for (int k = 0; k < FadeRing::kFadeCount; ++k) ASSERT_EQ(f.Fade(k), 200) << "key " << k;
}

// A positions value of -1 selects the MarkFade overload without arguments. ringSet lists the ring
// positions set to 1, and marked lists the keys expected to be non-zero afterwards, in ascending
// order.
struct MarkCase {
  const char* name;
  int positions;
  std::vector<int> ringSet;
  std::vector<int> marked;
};

class MarkFadeCases : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkFadeCases, MarksTheKeysOfLitPositions) {
  const MarkCase& c = GetParam();
  FadeRing f;
  for (int pos : c.ringSet) f.SetRing(pos, 1);
  if (c.positions < 0)
    f.MarkFade();
  else
    f.MarkFade(c.positions);
  std::vector<int> marked;
  for (int k = 0; k < FadeRing::kFadeCount; ++k)
    if (f.Fade(k) != 0) {
      // A marked key is always set to full 255, never to some partial value.
      ASSERT_EQ(f.Fade(k), 255);
      marked.push_back(k);
    }
  EXPECT_EQ(marked, c.marked);
}

// The default call reads positions 0..8, so 9 and 22 stay unmarked. MarkFade(13) reads 0..12. A
// count of 40, larger than the ring, still marks position 22.
INSTANTIATE_TEST_SUITE_P(Cases, MarkFadeCases,
                         ::testing::Values(MarkCase{"base_reads_first_nine", -1, {0, 4, 8, 9, 22}, {0, 4, 8}},
                                           MarkCase{"headset_reads_below_led_count", 13, {0, 12, 13, 22}, {0, 12}},
                                           MarkCase{"more_than_the_ring", 40, {22}, {22}},
                                           MarkCase{"empty_ring_marks_nothing", -1, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies the kRingSize ring bytes as ints, so that EXPECT_EQ can compare and print them.
std::vector<int> RingBytes(const FadeRing& f) {
  std::vector<int> v;
  for (int i = 0; i < FadeRing::kRingSize; ++i) v.push_back(f.Ring(i));
  return v;
}

TEST(FadeRing, RotateMovesEveryByteOnePlace) {
  FadeRing f;
  // Index i holds i+1, so the ring reads 1..23 and every byte can be told apart.
  for (int i = 0; i < FadeRing::kRingSize; ++i) f.SetRing(i, static_cast<uint8_t>(i + 1));
  // Up moves each byte to the next index, and the last byte wraps to index 0: {23, 1, ..., 22}.
  f.RotateRing(true);
  std::vector<int> up = {23};
  for (int i = 1; i <= 22; ++i) up.push_back(i);
  EXPECT_EQ(RingBytes(f), up);
  // Two downs after one up leave the ring one place down from the start: {2, ..., 23, 1}.
  f.RotateRing(false);
  f.RotateRing(false);
  std::vector<int> down;
  for (int i = 2; i <= 23; ++i) down.push_back(i);
  down.push_back(1);
  EXPECT_EQ(RingBytes(f), down);
}

TEST(FadeRing, PartialRotateLeavesTheRestOfTheRing) {
  FadeRing f;
  for (int i = 0; i < FadeRing::kRingSize; ++i) f.SetRing(i, static_cast<uint8_t>(i + 1));
  // A count of 8 rotates only positions 0..7: value 8 wraps to index 0 while indices 8 and up stay
  // where they were.
  f.RotateRing(true, 8);
  std::vector<int> expected = {8, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 9; i <= 23; ++i) expected.push_back(i);
  EXPECT_EQ(RingBytes(f), expected);
}

// One marker goes round the whole ring and lights a key only while it is in
// the first nine positions; the lit key then fades.
TEST(FadeRing, TrailMarkerGoesRoundAndMarksOnlyTheFirstPositions) {
  for (bool direction : {true, false}) {
    SCOPED_TRACE(direction ? "up" : "down");
    FadeRing f;
    f.SetRing(0, 1);
    std::vector<int> markerAt;
    std::vector<int> lit;
    // Each step marks before it rotates, so the key lit on a step is the marker's position before
    // the move. Mode 5 lowers every earlier key below 255, so the 255 check finds only the key
    // marked on this step.
    for (int step = 0; step < FadeRing::kRingSize; ++step) {
      f.MarkFade();
      f.RotateRing(direction);
      int at = -1;
      for (int i = 0; i < FadeRing::kRingSize; ++i)
        if (f.Ring(i)) at = i;
      markerAt.push_back(at);
      for (int k = 0; k < FadeRing::kRingSize; ++k)
        if (f.Fade(k) == 255) lit.push_back(k);
      for (int k = 0; k < FadeRing::kRingSize; ++k) f.FadeStep(k, 5);
    }
    std::vector<int> expectedAt;
    for (int s = 1; s <= FadeRing::kRingSize; ++s)
      expectedAt.push_back(direction ? s % FadeRing::kRingSize : (FadeRing::kRingSize - s) % FadeRing::kRingSize);
    EXPECT_EQ(markerAt, expectedAt);
    const std::vector<int> expectedLit =
        direction ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} : std::vector<int>{0, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(lit, expectedLit);
  }
}

TEST(FadeRing, ClearFadeZeroesFadeValuesAndRing) {
  FadeRing f;
  for (int k = 0; k < FadeRing::kFadeCount; ++k) f.SetFade(k, 9);
  for (int i = 0; i < FadeRing::kRingSize; ++i) f.SetRing(i, 3);
  // One call empties both the fade values and the ring bytes.
  f.ClearFade();
  for (int k = 0; k < FadeRing::kFadeCount; ++k) ASSERT_EQ(f.Fade(k), 0);
  EXPECT_EQ(RingBytes(f), std::vector<int>(FadeRing::kRingSize, 0));
}

}  // namespace

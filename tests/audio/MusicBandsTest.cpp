// Band levels from spectra: which bins a band sums, the smoothing with the
// old level, the hand-over every third spectrum, and hostile spectra.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "audio/MusicBands.h"

using audio::MusicBands;

namespace {

using Spectrum = std::array<int32_t, MusicBands::kBins>;

Spectrum Filled(int32_t v) {
  Spectrum s;
  s.fill(v);
  return s;
}

TEST(MusicBands, BandSumsFourOfItsFiveBinsAndCarriesTheOldLevel) {
  struct Case {
    const char* name;
    int bin;  // the one non-zero bin of the first spectrum
    int32_t value;
    int keyboardBand;  // band that must move (-1: none)
    int mouseBand;
  } const cases[] = {
      {"first bin of band 0", 0, 400, 0, 0},         {"fourth bin of band 2", 13, 800, 2, 2},
      {"fifth bin is skipped", 14, 8000, -1, -1},    {"last keyboard bin", 123, 40, 24, -1},
      {"past the keyboard", 125, 4000, -1, -1},      {"last mouse bin", 48, 12, 9, 9},
      {"mouse fifth bin skipped", 49, 5000, -1, -1},
  };
  for (const Case& c : cases) {
    MusicBands bands;
    Spectrum s{};
    s[c.bin] = c.value;
    bands.Process(s.data(), true, true);
    for (int b = 0; b < MusicBands::kKeyboardBands; ++b)
      EXPECT_EQ(bands.KeyboardLevels()[b], b == c.keyboardBand ? static_cast<uint32_t>(c.value / 4) : 0u)
          << c.name << " keyboard band " << b;
    for (int b = 0; b < MusicBands::kMouseBands; ++b)
      EXPECT_EQ(bands.MouseLevels()[b], b == c.mouseBand ? static_cast<uint32_t>(c.value / 4) : 0u)
          << c.name << " mouse band " << b;
  }
}

TEST(MusicBands, LevelsFollowTheFluxAndDecayWhenTheSpectrumStays) {
  MusicBands bands;
  Spectrum s{};
  s[5] = s[6] = s[7] = s[8] = 1000;  // band 1
  // (level + flux sum) / 4 in integer steps: 0 → 1000, then the flux is 0 and the level quarters.
  const uint32_t expected[] = {1000, 250, 62, 15, 3, 0};
  for (uint32_t e : expected) {
    bands.Process(s.data(), true, false);
    EXPECT_EQ(bands.KeyboardLevels()[1], e);
  }
  // A falling bin is flux too: |0 - 1000| four times.
  Spectrum zero{};
  bands.Process(zero.data(), true, false);
  EXPECT_EQ(bands.KeyboardLevels()[1], 1000u);
  EXPECT_EQ(bands.Previous()[5], 0);
}

TEST(MusicBands, HandsOverEveryThirdSpectrumPerKind) {
  // k/m: keyboard / mouse connected for that spectrum; expected hand-overs.
  struct Step {
    bool keyboard, mouse;
    bool keyboardDue, mouseDue;
  } const steps[] = {
      {true, false, false, false},  {true, false, false, false},  {true, false, true, false},  // first on the third
      {true, false, false, false},  {true, false, false, false},  {true, false, true, false},
      {false, false, false, false}, {false, false, false, false}, {false, false, false, false},
      {false, false, false, false}, {true, true, true, true},  // the counters ran on while absent
      {true, true, false, false},   {true, true, false, false},   {true, true, true, true},
  };
  MusicBands bands;
  const Spectrum s = Filled(100);
  int i = 0;
  for (const Step& st : steps) {
    const MusicBands::Result r = bands.Process(s.data(), st.keyboard, st.mouse);
    EXPECT_EQ(r.keyboard, st.keyboardDue) << "step " << i;
    EXPECT_EQ(r.mouse, st.mouseDue) << "step " << i;
    ++i;
  }
}

TEST(MusicBands, AbsentKindKeepsItsLevelsButThePreviousSpectrumMoves) {
  MusicBands bands;
  const Spectrum loud = Filled(2000);
  bands.Process(loud.data(), true, false);
  const auto keyboardBefore = bands.KeyboardLevels();
  EXPECT_EQ(bands.MouseLevels()[0], 0u);
  const Spectrum quiet = Filled(10);
  bands.Process(quiet.data(), false, false);
  EXPECT_EQ(bands.KeyboardLevels(), keyboardBefore);
  EXPECT_EQ(bands.Previous()[100], 10);
}

TEST(MusicBands, HandOverBlocksHoldOnlyTheirKindsLevels) {
  MusicBands bands;
  const Spectrum s = Filled(800);
  for (int i = 0; i < 3; ++i) bands.Process(s.data(), true, true);
  const auto& kb = bands.KeyboardHandOver();
  const auto& mouse = bands.MouseHandOver();
  for (int i = 0; i < MusicBands::kBins; ++i) {
    EXPECT_EQ(kb[i], i < MusicBands::kKeyboardBands ? static_cast<int32_t>(bands.KeyboardLevels()[i]) : 0) << i;
    EXPECT_EQ(mouse[i], i < MusicBands::kMouseBands ? static_cast<int32_t>(bands.MouseLevels()[i]) : 0) << i;
  }
  EXPECT_GT(kb[0], 0);
}

TEST(MusicBands, HostileValuesAreClampedToMagnitudes) {
  // A spectrum from outside may hold anything; nothing overflows and levels stay bounded.
  const int32_t values[] = {INT32_MIN, -1, INT32_MAX, 8193, 1 << 30};
  MusicBands bands;
  for (int round = 0; round < 50; ++round) {
    Spectrum s = Filled(values[round % 5]);
    bands.Process(s.data(), true, true);
    for (uint32_t l : bands.KeyboardLevels()) ASSERT_LE(l, 4u * 8192u / 3u + 1u);
    for (int32_t p : bands.Previous()) ASSERT_TRUE(p >= 0 && p <= 8192);
  }
}

}  // namespace

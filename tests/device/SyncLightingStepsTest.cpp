/*
 * Tests for the colour steps of SyncLighting with multicolour set. Breathing moves the colour
 * wheel by 16 while the phase is below 2. Flash moves it by 14 at each timed flip, and both wrap
 * at 192. Colours are checked by finding them in kColorWheel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "LedPrinters.h"
#include "device/EffectTables.h"
#include "device/SyncLighting.h"

namespace {

// Builds a lighting object with light 5 and colour 1, 2, 3. multi chooses wheel colours over the
// set colour.
std::unique_ptr<device::SyncLighting> Make(int type, uint8_t multi, uint8_t fx = 1, uint8_t speed = 0) {
  auto sync = std::make_unique<device::SyncLighting>();
  device::CommonEffect e;
  e.type = type;
  e.params.light = 5;
  e.params.multiColor = multi;
  e.params.fx = fx;
  e.params.speed = speed;
  e.params.red = 1;
  e.params.green = 2;
  e.params.blue = 3;
  sync->SetEffect(e);
  return sync;
}

// The wheel index of a full-brightness colour: the first wheel entry equal to it.
int WheelIndexOf(const device::LedColor& c) {
  // Returns -1 for a colour that is not an entry of the wheel, for example a dimmed one.
  for (int i = 0; i < device::kWheelSize; ++i)
    if (device::kColorWheel[static_cast<size_t>(i)] == device::Rgb{c.red, c.green, c.blue}) return i;
  return -1;
}

TEST(SyncLightingSteps, BreathingMovesTheWheelBy16WhilePhaseIsBelowTwo) {
  auto sync = Make(0, 1);
  // Forward from phase 0: the first step gives phase 1 (below 2: +16), then 2..127, 0 (+16), 1 (+16), 2...
  std::vector<int> wheelAt;
  // At speed 0 the phase moves by 1 per step and wraps at 128.
  for (int step = 0; step < 131; ++step) wheelAt.push_back(WheelIndexOf(sync->Step(0)));
  EXPECT_EQ(wheelAt[0], 16);    // phase 1
  EXPECT_EQ(wheelAt[1], 16);    // phase 2: no move
  EXPECT_EQ(wheelAt[126], 16);  // phase 127
  EXPECT_EQ(wheelAt[127], 32);  // phase 0
  EXPECT_EQ(wheelAt[128], 48);  // phase 1
  EXPECT_EQ(wheelAt[129], 48);  // phase 2
}

TEST(SyncLightingSteps, BreathingWheelWrapsOver192) {
  auto sync = Make(0, 1);
  std::vector<int> seen;
  // In 896 steps the phase is 1 seven times and 0 seven times, giving 14 moves of 16. The 12th
  // move reaches 192 and wraps to 0.
  for (int step = 0; step < 128 * 7; ++step) {
    const int w = WheelIndexOf(sync->Step(0));
    if (seen.empty() || seen.back() != w) seen.push_back(w);
  }
  for (int w : seen) EXPECT_LT(w, 192);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end()) << "the wheel came back to 0";
}

TEST(SyncLightingSteps, FlashMovesTheWheelBy14AtEachFlipWrappingAt192) {
  auto sync = Make(2, 1, 1, 4);  // 1400 ms period
  const uint32_t period = device::FlashPeriodMs(4);
  std::vector<int> onWheel;
  uint32_t now = period;
  // now starts one period in and moves one period per iteration, so every Step falls on a flip.
  for (int flip = 0; flip < 30; ++flip, now += period) {
    const device::LedColor c = sync->Step(now);
    if (flip % 2 == 0) {
      onWheel.push_back(WheelIndexOf(c));
    } else {
      EXPECT_EQ(c, device::LedColor{}) << "off half";
    }
    // A Step one millisecond short of the next period must give the same colour.
    EXPECT_EQ(sync->Step(now + period - 1), c) << "no flip before the period ends";
  }
  // Flips 1, 3, 5, ... are on: the index moved by 14 twice between them.
  for (size_t i = 1; i < onWheel.size(); ++i) EXPECT_EQ(onWheel[i], (onWheel[i - 1] + 28) % 192) << i;
}

TEST(SyncLightingSteps, FlashWithoutMulticolourShowsTheSetColour) {
  auto sync = Make(2, 0, 1, 4);
  // Without multicolour the flash shows the set colour at full brightness for light 5.
  EXPECT_EQ(sync->Step(device::FlashPeriodMs(4)), (device::LedColor{1, 2, 3, 255}));
}

}  // namespace

#include "editors/MacroRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using editors::MacroEvent;
using editors::MacroRecorder;
using Mode = MacroRecorder::Mode;
using DelayMode = MacroRecorder::DelayMode;
using Outcome = MacroRecorder::Outcome;

constexpr int kRowA = 8;  // the name table's row of A (usage 4)

// A recorder on a clock the test moves.
struct Script {
  uint64_t now = 1000;
  MacroRecorder recorder{[this] { return now; }};

  void Key(uint64_t at, int row, uint8_t usage, bool down) {
    now = at;
    recorder.OnKey(row, usage, down);
  }
  // Rows as "d4/50 u4/10": action, button and delay.
  std::string Rows() const {
    std::string out;
    for (const MacroEvent& e : recorder.Rows()) {
      if (!out.empty()) out += ' ';
      out += (e.code & MacroEvent::kDownBit) ? 'd' : 'u';
      out += std::to_string(e.button) + "/" + std::to_string(e.delay);
    }
    return out;
  }
};

MacroEvent Row(bool down, uint8_t button, uint16_t delay) {
  MacroEvent e;
  e.code = static_cast<uint8_t>(10 | (down ? 0x80 : 0));
  e.button = button;
  e.delay = delay;
  return e;
}

TEST(MacroRecorder, RecordedDelaysGoToTheRowBeforeAndTheFirstRowGetsTen) {
  Script s;
  s.recorder.Start(Mode::Append, DelayMode::Recorded, 50, {}, -1);
  s.Key(1100, kRowA, 4, true);
  s.Key(1105, kRowA, 4, false);   // 5 ms: at least 10
  s.Key(1305, kRowA + 1, 5, true);  // 200 ms
  s.Key(70000 + 1305, kRowA + 1, 5, false);  // beyond 16 bits
  s.recorder.Stop();
  EXPECT_EQ(s.Rows(), "d4/10 u4/200 d5/65535 u5/10");
}

TEST(MacroRecorder, AHeldKeyRecordsOneDownAndOneUp) {
  Script s;
  s.recorder.Start(Mode::Append, DelayMode::Constant, 30, {}, -1);
  s.Key(1100, kRowA, 4, true);
  for (uint64_t t = 1600; t < 2100; t += 33) s.Key(t, kRowA, 4, true);  // auto-repeat presses
  s.Key(2100, kRowA, 4, false);
  s.recorder.Stop();
  EXPECT_EQ(s.Rows(), "d4/30 u4/30");
}

TEST(MacroRecorder, ConstantAndNoDelayModes) {
  Script s;
  bool clamped = false;
  s.recorder.Start(Mode::Append, DelayMode::Constant, 5, {}, -1, &clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(s.recorder.FixedDelay(), 10);
  s.recorder.Start(Mode::Append, DelayMode::Constant, 70000, {}, -1, &clamped);
  EXPECT_EQ(s.recorder.FixedDelay(), 65535);
  s.recorder.Start(Mode::Append, DelayMode::None, 50, {Row(true, 7, 40)}, 0);
  s.Key(5000, kRowA, 4, true);
  s.recorder.Stop();  // the release is added
  EXPECT_EQ(s.Rows(), "d7/40 d4/0 u4/10");  // the first event of an editor leaves the row before it
}

TEST(MacroRecorder, InsertModesPlaceRowsAroundTheSelection) {
  const std::vector<MacroEvent> rows = {Row(true, 1, 20), Row(false, 1, 20), Row(true, 2, 20)};
  Script before;
  before.recorder.Start(Mode::Before, DelayMode::None, 50, rows, 1);
  before.Key(1, kRowA, 4, true);
  before.Key(2, kRowA, 4, false);
  before.recorder.Stop();
  EXPECT_EQ(before.Rows(), "d1/20 d4/0 u4/10 u1/20 d2/20");
  EXPECT_EQ(before.recorder.Selected(), 3);  // the selected row stays the same row

  Script after;
  after.recorder.Start(Mode::After, DelayMode::None, 50, rows, 1);
  after.Key(1, kRowA, 4, true);
  after.Key(2, kRowA, 4, false);
  after.recorder.Stop();
  EXPECT_EQ(after.Rows(), "d1/20 u1/20 d4/0 u4/10 d2/20");
  EXPECT_EQ(after.recorder.Selected(), 3);

  Script replace;
  replace.recorder.Start(Mode::Replace, DelayMode::None, 50, rows, 2);
  replace.Key(1, kRowA, 4, true);
  replace.recorder.Stop();  // nothing added after a replacement
  EXPECT_EQ(replace.Rows(), "d1/20 u1/20 d4/20");

  Script none;
  none.recorder.Start(Mode::After, DelayMode::None, 50, rows, -1);
  none.Key(1, kRowA, 4, true);
  EXPECT_EQ(none.recorder.Rows().size(), 3u);  // no selected row: nothing happens
}

TEST(MacroRecorder, BalancesHeldKeysAndDropsOrphanReleases) {
  Script s;
  s.recorder.Start(Mode::Append, DelayMode::Constant, 10, {}, -1);
  s.Key(1, 0, 0x01, false);        // Ctrl pressed before the start: its release is dropped
  EXPECT_EQ(s.recorder.OnButton(1, true), Outcome::Recorded);
  EXPECT_EQ(s.recorder.OnButton(1, true), Outcome::Ignored);  // a duplicate press of the same button
  s.Key(2, 4, 0x10, true);         // right Ctrl: a modifier row
  s.recorder.Stop();
  ASSERT_EQ(s.recorder.Rows().size(), 4u);
  EXPECT_EQ(s.recorder.Rows()[0].code, 0x81);
  EXPECT_EQ(s.recorder.Rows()[1].code, 0x89);
  // The held button and key are released at the stop.
  EXPECT_EQ(s.recorder.Rows()[2].code & 0x80, 0);
  EXPECT_EQ(s.recorder.Rows()[3].code & 0x80, 0);
}

TEST(MacroRecorder, StopsAtTheRowLimitWithRoomForTheReleases) {
  Script s;
  s.recorder.Start(Mode::Append, DelayMode::Constant, 10, {}, -1);
  Outcome last = Outcome::Recorded;
  // Two keys held down, then presses and releases of a third until the limit.
  s.recorder.OnKey(0, 0x01, true);
  s.recorder.OnKey(1, 0x02, true);
  for (int i = 0; i < 300 && last == Outcome::Recorded; ++i) last = s.recorder.OnKey(kRowA, 4, i % 2 == 0);
  EXPECT_EQ(last, Outcome::Limit);
  EXPECT_FALSE(s.recorder.IsRecording());
  s.recorder.Stop();
  EXPECT_LE(s.recorder.Rows().size(), 250u);
  int downs = 0, ups = 0;
  for (const MacroEvent& e : s.recorder.Rows()) ((e.code & 0x80) ? downs : ups)++;
  EXPECT_EQ(downs, ups);
}

}  // namespace

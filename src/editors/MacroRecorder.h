#pragma once
// Turns live key and mouse-button events into macro rows. Pure: the clock
// is injected, the rows and the selected row are the recorder's own copy
// that the editor shows.
//
// Modes: append at the end, insert before or after the selected row, or
// replace the selected row's event (keeping its delay). Delay modes: the
// time since the last event, a constant, or none. A new first row gets 10;
// any other new row gets the constant (or 10) and the row before it the
// computed delay. At the row limit recording stops.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "editors/MacroEvent.h"

namespace editors {

class MacroRecorder {
 public:
  static constexpr int kMaxRows = 250;
  static constexpr uint16_t kMinDelay = 10;
  static constexpr uint16_t kDefaultFixedDelay = 50;
  static constexpr uint8_t kTypeMouse = 1;
  static constexpr uint8_t kTypeModifier = 9;
  static constexpr uint8_t kTypeKey = 10;

  enum class Mode { Append, Before, After, Replace };
  enum class DelayMode { Recorded = 1, Constant = 2, None = 3 };
  // What an event did.
  enum class Outcome { Ignored, Recorded, Limit };

  using Clock = std::function<uint64_t()>;  // monotonic milliseconds
  explicit MacroRecorder(Clock clock);

  // Starts on the given rows; `selected` is the selected row or -1. The
  // fixed delay is clamped into 10..65535 (`clamped` says whether it was).
  void Start(Mode mode, DelayMode delayMode, int fixedDelay, std::vector<MacroEvent> rows, int selected,
             bool* clamped = nullptr);
  // Ends the recording: keys and buttons still held get their releases
  // (appended, or placed as the mode places rows, while rows are free).
  void Stop();
  bool IsRecording() const { return m_recording; }

  // A key of the name table's scan rows: `row` 0..7 a modifier, else its usage row.
  Outcome OnKey(int row, uint8_t button, bool down);
  // A mouse button (bit 1 left, 2 right, 4 middle, 8 back, 16 forward).
  Outcome OnButton(uint8_t bit, bool down);

  const std::vector<MacroEvent>& Rows() const { return m_rows; }
  int Selected() const { return m_selected; }
  uint16_t FixedDelay() const { return m_fixedDelay; }
  static uint16_t ClampDelay(int64_t delay);

 private:
  Outcome Add(MacroEvent event, bool dropOrphanRelease);
  uint16_t ComputedDelay();

  Clock m_clock;
  bool m_recording = false;
  Mode m_mode = Mode::Append;
  DelayMode m_delayMode = DelayMode::Recorded;
  uint16_t m_fixedDelay = kDefaultFixedDelay;
  uint64_t m_lastTime = 0;
  bool m_anyRecorded = false;
  bool m_balancing = false;
  std::vector<MacroEvent> m_rows;
  int m_selected = -1;
  // Held at this moment (event code without the down bit << 8 | button).
  std::set<uint16_t> m_held;
  // Pressed since Start: a release of a key pressed before Start is an orphan.
  std::set<uint16_t> m_pressedHere;
  int m_lastKeyDown = -1;
};

}  // namespace editors

/*
 * Records live key and mouse-button events into the recorder's copy of a macro's rows. Start sets
 * the mode, the delays and the rows, and reads the clock. OnKey and OnButton build a MacroEvent
 * and pass it to Add, which places it by mode, fills in the delays and tracks what is held. Stop
 * then adds releases for anything still held. OnKey and OnButton ignore input until Start has run.
 */
#include "editors/MacroRecorder.h"

#include <algorithm>

namespace editors {

namespace {
// The type without the down bit goes in the high byte and the button in the low byte, so a press
// and its release share an id; type 10 with button 4 gives 0x0A04.
uint16_t Id(const MacroEvent& e) { return static_cast<uint16_t>((e.code & 0x7F) << 8 | e.button); }
}  // namespace

MacroRecorder::MacroRecorder(Clock clock) : m_clock(std::move(clock)) {}

uint16_t MacroRecorder::ClampDelay(int64_t delay) {
  if (delay <= kMinDelay) return kMinDelay;
  // Examples: 5 becomes 10, 500 stays 500, and 70000 becomes 0xFFFF.
  if (delay > 65534) return 0xFFFF;
  return static_cast<uint16_t>(delay);
}

void MacroRecorder::Start(Mode mode, DelayMode delayMode, int fixedDelay, std::vector<MacroEvent> rows, int selected,
                          bool* clamped) {
  m_mode = mode;
  m_delayMode = delayMode;
  const int64_t fixed = std::clamp<int64_t>(fixedDelay, kMinDelay, 0xFFFF);
  if (clamped) *clamped = fixed != fixedDelay;
  m_fixedDelay = static_cast<uint16_t>(fixed);
  m_rows = std::move(rows);
  m_selected = selected >= 0 && selected < static_cast<int>(m_rows.size()) ? selected : -1;
  m_lastTime = m_clock();
  m_held.clear();
  m_pressedHere.clear();
  m_lastKeyDown = -1;
  m_recording = true;
}

uint16_t MacroRecorder::ComputedDelay() {
  switch (m_delayMode) {
    case DelayMode::Recorded: {
      const uint64_t now = m_clock();
      // A clock that goes backwards counts as no time passed; the elapsed time is capped before
      // the signed cast and then clamped to 10..65535.
      const uint64_t elapsed = now >= m_lastTime ? now - m_lastTime : 0;
      m_lastTime = now;
      return ClampDelay(static_cast<int64_t>(std::min<uint64_t>(elapsed, 0xFFFFFF)));
    }
    case DelayMode::Constant: return m_fixedDelay;
    case DelayMode::None: return 0;
  }
  return kMinDelay;
}

MacroRecorder::Outcome MacroRecorder::Add(MacroEvent event, bool dropOrphanRelease) {
  const bool down = (event.code & MacroEvent::kDownBit) != 0;
  const uint16_t id = Id(event);
  // A release whose press happened before the recording started belongs to nothing.
  if (!down && dropOrphanRelease && !m_pressedHere.count(id)) return Outcome::Ignored;
  // Before, After and Replace need a selected row; with none (-1) they record nothing.
  if (m_mode != Mode::Append && m_selected < 0) return Outcome::Ignored;
  const uint16_t computed = ComputedDelay();
  if (m_mode == Mode::Replace) {
    MacroEvent& row = m_rows[static_cast<size_t>(m_selected)];
    event.delay = row.delay;
    row = event;
  } else {
    // Room is kept for the releases of what is held, so a stopped macro is always balanced.
    const size_t heldAfter = m_held.size() + (down ? 1 : 0) - (!down && m_held.count(id) ? 1 : 0);
    // Stop's releases set m_balancing to skip this check, because their room was reserved by
    // earlier events.
    if (!m_balancing && m_rows.size() + 1 + heldAfter > static_cast<size_t>(kMaxRows)) {
      m_recording = false;
      return Outcome::Limit;
    }
    size_t at = m_rows.size();
    if (m_mode == Mode::Before) at = static_cast<size_t>(m_selected);
    if (m_mode == Mode::After) at = static_cast<size_t>(m_selected) + 1;
    // The new row gets a placeholder delay; the next recorded event overwrites it with the
    // measured wait once this row becomes the row before.
    event.delay = m_delayMode == DelayMode::Constant ? m_fixedDelay : kMinDelay;
    if (at == 0) event.delay = kMinDelay;
    // The row before the new one waited until now.
    if (at > 0 && m_anyRecorded) m_rows[at - 1].delay = computed;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), event);
    // Selection follows the newest row, so the next After event goes right behind it; in Before
    // mode the old selected row has moved down by one.
    if (m_mode == Mode::Append || m_mode == Mode::After) m_selected = static_cast<int>(at);
    if (m_mode == Mode::Before) m_selected = static_cast<int>(at) + 1;
  }
  m_anyRecorded = true;
  if (down) {
    m_held.insert(id);
    m_pressedHere.insert(id);
  } else {
    m_held.erase(id);
  }
  return Outcome::Recorded;
}

MacroRecorder::Outcome MacroRecorder::OnKey(int row, uint8_t button, bool down) {
  if (!m_recording || row < 0) return Outcome::Ignored;
  // Held keys repeat their press: one down per press.
  if (down && row == m_lastKeyDown) return Outcome::Ignored;
  if (down) m_lastKeyDown = row;
  else if (row == m_lastKeyDown) m_lastKeyDown = -1;
  const uint8_t type = row < 8 ? kTypeModifier : kTypeKey;
  MacroEvent e;
  e.code = static_cast<uint8_t>(type | (down ? MacroEvent::kDownBit : 0));
  e.button = button;
  return Add(e, true);
}

MacroRecorder::Outcome MacroRecorder::OnButton(uint8_t bit, bool down) {
  if (!m_recording) return Outcome::Ignored;
  MacroEvent e;
  e.code = static_cast<uint8_t>(kTypeMouse | (down ? MacroEvent::kDownBit : 0));
  e.button = bit;
  // A second press of a button already held is the same press.
  if (down && m_held.count(Id(e))) return Outcome::Ignored;
  return Add(e, true);
}

void MacroRecorder::Stop() {
  // Replacing changes one event; nothing is added after it.
  if (m_held.empty() || m_mode == Mode::Replace) {
    m_held.clear();
    m_recording = false;
    return;
  }
  m_balancing = true;
  // Releases for what is still held.
  const std::set<uint16_t> held = m_held;
  for (const uint16_t id : held) {
    MacroEvent e;
    e.code = static_cast<uint8_t>(id >> 8);
    e.button = static_cast<uint8_t>(id & 0xFF);
    // The loop stops at the first release that Add does not record.
    if (Add(e, false) != Outcome::Recorded) break;
  }
  m_held.clear();
  m_balancing = false;
  m_recording = false;
}

}  // namespace editors

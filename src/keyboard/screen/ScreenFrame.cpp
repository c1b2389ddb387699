/*
 * Keeps a frame as three parallel row-major arrays, each indexed y·W + x: colours, set flags and
 * marks. The set flag separates painted pixels from background ones, so a background change
 * repaints only the unset pixels and leaves the drawing alone. Every write masks the colour to its
 * low 24 bits, and every position outside the frame is ignored.
 */
#include "keyboard/screen/ScreenFrame.h"

#include <algorithm>

namespace keyboard {

// Negative sizes clamp to 0, which leaves all three arrays empty, so IsEmpty() is true.
ScreenFrame::ScreenFrame(int width, int height)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_colours(static_cast<size_t>(m_width) * m_height, kBlack),
      m_set(m_colours.size(), 0),
      m_marks(m_colours.size(), 0) {}

uint32_t ScreenFrame::Colour(int x, int y) const { return Inside(x, y) ? m_colours[Index(x, y)] : kBlack; }

bool ScreenFrame::IsSet(int x, int y) const { return Inside(x, y) && m_set[Index(x, y)] != 0; }

bool ScreenFrame::Mark(int x, int y) const { return Inside(x, y) && m_marks[Index(x, y)] != 0; }

void ScreenFrame::SetPixel(int x, int y, uint32_t rgb) {
  if (!Inside(x, y)) return;
  // The mask drops any top byte: 0xFF123456 is stored as 0x123456.
  m_colours[Index(x, y)] = rgb & 0xFFFFFF;
  m_set[Index(x, y)] = 1;
}

void ScreenFrame::ErasePixel(int x, int y) {
  // An unset pixel is left untouched, so the eraser cannot alter background pixels.
  if (!IsSet(x, y)) return;
  m_colours[Index(x, y)] = m_background;
  m_set[Index(x, y)] = 0;
}

void ScreenFrame::Restore(int x, int y, uint32_t rgb) {
  if (!Inside(x, y)) return;
  m_colours[Index(x, y)] = rgb & 0xFFFFFF;
  // The flag stays 0, so a restored pixel still follows later background changes.
  m_set[Index(x, y)] = 0;
}

void ScreenFrame::SetAll(const std::vector<uint32_t>& colours) {
  // A vector of the wrong size is ignored as a whole; the frame does not change.
  if (colours.size() != m_colours.size()) return;
  for (size_t i = 0; i < colours.size(); ++i) m_colours[i] = colours[i] & 0xFFFFFF;
  std::fill(m_set.begin(), m_set.end(), 1);
}

void ScreenFrame::SetBackgroundColour(uint32_t rgb) {
  m_background = rgb & 0xFFFFFF;
  for (size_t i = 0; i < m_colours.size(); ++i)
    if (!m_set[i]) m_colours[i] = m_background;
}

// Colours and set flags are reset, but the marks are kept.
void ScreenFrame::Clear() {
  std::fill(m_colours.begin(), m_colours.end(), m_background);
  std::fill(m_set.begin(), m_set.end(), 0);
}

void ScreenFrame::InvertMarks() {
  for (uint8_t& m : m_marks) m ^= 1;
}

}  // namespace keyboard

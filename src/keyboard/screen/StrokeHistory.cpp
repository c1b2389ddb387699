/*
 * Records, for each stroke, every pixel's value before its first change, and undoes strokes newest
 * first; BeginStroke, Touch and EndStroke must run in that order around each stroke.
 */
#include "keyboard/screen/StrokeHistory.h"

namespace keyboard {

void StrokeHistory::Clear() {
  m_strokes.clear();
  m_current.clear();
  m_inStroke = false;
}

void StrokeHistory::BeginStroke(const ScreenFrame& before) {
  m_current.clear();
  // One flag per pixel, so a pixel painted several times in one stroke keeps only its value from
  // before the stroke.
  m_touched.assign(before.Colours().size(), 0);
  m_inStroke = true;
}

void StrokeHistory::Touch(const ScreenFrame& frame, int x, int y) {
  if (!m_inStroke || x < 0 || y < 0 || x >= frame.Width() || y >= frame.Height()) return;
  // Row-major index: on a 128-wide frame, (3, 2) is 2 * 128 + 3 = 259.
  const int index = y * frame.Width() + x;
  if (static_cast<size_t>(index) >= m_touched.size() || m_touched[index]) return;
  m_touched[index] = 1;
  m_current.push_back({index, frame.Colour(x, y), frame.IsSet(x, y)});
}

void StrokeHistory::EndStroke() {
  if (!m_inStroke) return;
  m_inStroke = false;
  if (m_current.empty()) return;
  m_strokes.push_back(std::move(m_current));
  m_current.clear();
  while (static_cast<int>(m_strokes.size()) > kDepth) m_strokes.pop_front();
}

bool StrokeHistory::Undo(ScreenFrame& frame) {
  // Pixels are rebuilt from the index with this frame's width, so it must match the frame the
  // stroke was recorded on.
  if (m_inStroke || m_strokes.empty()) return false;
  const std::vector<Change> stroke = std::move(m_strokes.back());
  m_strokes.pop_back();
  for (auto it = stroke.rbegin(); it != stroke.rend(); ++it) {
    const int x = it->index % frame.Width(), y = it->index / frame.Width();
    if (it->set)
      frame.SetPixel(x, y, it->colour);
    else
      frame.Restore(x, y, it->colour);
  }
  return true;
}

}  // namespace keyboard

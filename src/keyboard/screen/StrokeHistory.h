#pragma once
// Undo of the screen editor: a bounded ring of strokes, each kept as the
// pixels it changed with their values before the stroke. The first undo after
// a frame is selected gives back the frame as it was selected.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "keyboard/screen/ScreenFrame.h"

namespace keyboard {

class StrokeHistory {
 public:
  static constexpr int kDepth = 512;

  // Forgets every stroke (a frame was selected).
  void Clear();
  void BeginStroke(const ScreenFrame& before);
  // Records the pixel's value before the stroke first touched it; call before changing it.
  void Touch(const ScreenFrame& frame, int x, int y);
  // Keeps the stroke when it changed something.
  void EndStroke();
  bool InStroke() const { return m_inStroke; }
  // Strokes that can be undone.
  int Depth() const { return static_cast<int>(m_strokes.size()); }
  // Gives the latest stroke's pixels back; false when there is none.
  bool Undo(ScreenFrame& frame);

 private:
  struct Change {
    int index;
    uint32_t colour;
    bool set;
  };
  std::deque<std::vector<Change>> m_strokes;
  std::vector<Change> m_current;
  std::vector<uint8_t> m_touched;
  bool m_inStroke = false;
};

}  // namespace keyboard

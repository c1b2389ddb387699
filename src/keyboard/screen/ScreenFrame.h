#pragma once
// One screen frame: W x H pixels, each a colour and a set flag, the marks the
// invert buttons toggle, and the frame's pen and background colours.
#include <cstdint>
#include <vector>

#include "keyboard/screen/ScreenGeometry.h"

namespace keyboard {

class ScreenFrame {
 public:
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static constexpr uint32_t kBlack = 0x000000;

  ScreenFrame() = default;
  // Every pixel unset in the background colour (black), pen white.
  ScreenFrame(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsEmpty() const { return m_colours.empty(); }

  // Colours are 0xRRGGBB. Positions outside the frame are ignored / read as unset black.
  uint32_t Colour(int x, int y) const;
  bool IsSet(int x, int y) const;
  void SetPixel(int x, int y, uint32_t rgb);
  void ErasePixel(int x, int y);  // unset, in the background colour (only when set)
  void Restore(int x, int y, uint32_t rgb);  // unset with the given colour (undo)
  bool Mark(int x, int y) const;

  const std::vector<uint32_t>& Colours() const { return m_colours; }
  const std::vector<uint8_t>& SetFlags() const { return m_set; }
  // Takes W x H colours, all set (a picture).
  void SetAll(const std::vector<uint32_t>& colours);

  uint32_t PenColour() const { return m_pen; }
  uint32_t BackgroundColour() const { return m_background; }
  void SetPenColour(uint32_t rgb) { m_pen = rgb & 0xFFFFFF; }
  // The new background colour; every unset pixel takes it.
  void SetBackgroundColour(uint32_t rgb);

  // Every pixel unset in the background colour.
  void Clear();
  void InvertMarks();

  friend bool operator==(const ScreenFrame&, const ScreenFrame&) = default;

 private:
  int Index(int x, int y) const { return y * m_width + x; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_colours;
  std::vector<uint8_t> m_set;
  std::vector<uint8_t> m_marks;
  uint32_t m_pen = kWhite;
  uint32_t m_background = kBlack;
};

}  // namespace keyboard

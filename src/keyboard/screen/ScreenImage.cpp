/*
 * Packs frames into the upload image. Each 24-bit colour is reduced to 16-bit RGB565 and written
 * high byte first. Each frame fills the start of a slot sized by SlotSize, and the rest of the
 * slot stays kFiller. A hex text form is also produced.
 */
#include "keyboard/screen/ScreenImage.h"

namespace keyboard {

uint16_t ScreenImage::Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  // Each channel keeps its top bits: 0xFF0000 becomes 0xF800, and white becomes 0xFFFF.
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

size_t ScreenImage::SlotSize(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
  // For example, 240 x 135 x 2 = 64800 bytes, which rounds up to 65536 bytes, two units.
  return (bytes + kSlotUnit - 1) / kSlotUnit * kSlotUnit;
}

std::vector<uint8_t> ScreenImage::Build(const std::vector<ScreenFrame>& frames) {
  if (frames.empty()) return {};
  const int w = frames.front().Width(), h = frames.front().Height();
  const size_t slot = SlotSize(w, h);
  for (const ScreenFrame& f : frames)
    if (f.Width() != w || f.Height() != h || slot == 0) return {};
  std::vector<uint8_t> image(slot * frames.size(), kFiller);
  uint8_t* out = image.data();
  for (const ScreenFrame& f : frames) {
    uint8_t* p = out;
    for (uint32_t rgb : f.Colours()) {
      const uint16_t v = Rgb565(rgb);
      *p++ = static_cast<uint8_t>(v >> 8);
      *p++ = static_cast<uint8_t>(v & 0xFF);
    }
    // The jump is a whole slot, so the bytes after the pixel data keep the filler the vector was
    // created with.
    out += slot;
  }
  return image;
}

std::string ScreenImage::HexDump(const std::vector<uint8_t>& image) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(image.size() * 2);
  for (uint8_t b : image) {
    // High nibble first: 0xA5 becomes "a5".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  return text;
}

}  // namespace keyboard

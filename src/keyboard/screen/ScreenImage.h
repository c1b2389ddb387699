#pragma once
// The upload image of the keyboard screen: every frame as W x H big-endian
// RGB565 values row after row, each frame in a slot rounded up to a whole
// number of 32 KiB; the filler at the end of a slot is 0xFF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/screen/ScreenFrame.h"

namespace keyboard {

class ScreenImage {
 public:
  static constexpr size_t kSlotUnit = 32768;
  static constexpr uint8_t kFiller = 0xFF;

  // Red / 8 in bits 11..15, green / 4 in bits 5..10, blue / 8 in bits 0..4.
  static uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b);
  static uint16_t Rgb565(uint32_t rgb) { return Rgb565(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }
  // W x H x 2 rounded up to a multiple of 32768 (0 for an empty frame).
  static size_t SlotSize(int width, int height);
  // The slots of the frames in order; a frame of another size than the first is refused (empty result).
  static std::vector<uint8_t> Build(const std::vector<ScreenFrame>& frames);
  // Two lower-case hexadecimal digits per byte.
  static std::string HexDump(const std::vector<uint8_t>& image);
};

}  // namespace keyboard

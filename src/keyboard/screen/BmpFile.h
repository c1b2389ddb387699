#pragma once
// Our own writer of 32-bit top-down Windows bitmaps: a 54-byte header (file
// header "BM", info header of 40 bytes with the negated height), then the
// rows as blue, green, red, 255.
#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/screen/ScreenFrame.h"

namespace keyboard {

class BmpFile {
 public:
  static constexpr int kHeaderSize = 54;

  // The whole file for W x H colours (0xRRGGBB, row after row); empty for an empty picture.
  static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint32_t>& colours);
  // Writes the frame's colours through a temporary file renamed into place; false on any failure.
  static bool Write(const std::string& path, const ScreenFrame& frame);
};

}  // namespace keyboard

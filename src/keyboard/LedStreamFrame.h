#pragma once
// The live lighting frame of modes 21 and 22 (command 0x12): 3·N bytes, LED
// slot s at bytes 3s..3s+2, each colour byte scaled by its key's brightness.
#include <cstdint>
#include <span>
#include <vector>

#include "device/LedColor.h"
#include "keyboard/KeyMaps.h"

namespace keyboard {

class LedStreamFrame {
 public:
  static constexpr int kMaxSlots = KeyMaps::kSize;

  // N cut to 0..170.
  static int FrameLength(int n);
  // Fills `frame` (resized to 3·N, no allocation once it has the room): zero,
  // then every key index whose slot is neither 255 nor N or more.
  static void Build(std::span<const device::LedColor> colours, const KeyMaps::Map& keyToLed, int n,
                    std::vector<uint8_t>& frame);
};

}  // namespace keyboard

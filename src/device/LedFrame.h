#pragma once
// What the LED colour list becomes on the page and on the wire.
#include <cstdint>
#include <span>
#include <vector>

#include "device/LedColor.h"

namespace device {

// One colour byte as the LED shows it at this brightness.
constexpr uint8_t ScaleByBrightness(uint8_t colour, uint8_t brightness) {
  return static_cast<uint8_t>(colour * brightness / 256);
}

constexpr Rgb ScaledColor(const LedColor& c) {
  return {ScaleByBrightness(c.red, c.brightness), ScaleByBrightness(c.green, c.brightness),
          ScaleByBrightness(c.blue, c.brightness)};
}

// The colour value a LED view is handed by `ShowLedFrame`: red in bits 0..7,
// blue in bits 8..15, green in bits 16..23 (the order the key buttons unpack).
constexpr uint32_t OverlayColor(const LedColor& c) {
  return uint32_t{c.red} | uint32_t{c.blue} << 8 | uint32_t{c.green} << 16;
}

// The device frame: three bytes (red, green, blue) per LED in list order,
// each scaled by the entry's brightness.
std::vector<uint8_t> BuildDeviceFrame(std::span<const LedColor> leds);

}  // namespace device

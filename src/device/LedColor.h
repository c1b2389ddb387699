#pragma once
// One entry of a device's LED colour list: colour and brightness of one LED.
// Software effects rewrite the list; the page shows it and the keyboard sends it.
#include <cstdint>
#include <vector>

namespace device {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct LedColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t brightness = 0;

  friend constexpr bool operator==(const LedColor&, const LedColor&) = default;
};

static_assert(sizeof(LedColor) == 4);

using LedColorList = std::vector<LedColor>;

constexpr LedColor MakeLedColor(Rgb colour, uint8_t brightness) {
  return {colour.red, colour.green, colour.blue, brightness};
}

// The packed form SetLedEntry and GetLedEntry exchange: byte 0 red, 1 green, 2 blue, 3 brightness.
constexpr uint32_t PackLedEntry(const LedColor& c) {
  return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16 | uint32_t{c.brightness} << 24;
}

constexpr LedColor UnpackLedEntry(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// An index outside the list is ignored (false).
bool SetLedEntry(LedColorList& list, int index, uint32_t packed);

// An index outside the list gives 0.
uint32_t GetLedEntry(const LedColorList& list, int index);

}  // namespace device

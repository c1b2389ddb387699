#include "platform/NativeScanCodes.h"

#include <array>

namespace platform {

namespace {
struct Row {
  uint16_t evdev;
  Set1Code code;
};

// Input event codes whose set-1 code is not the code itself, or that lie
// beyond the range where both agree (1..83).
constexpr std::array<Row, 32> kOthers = {{
    {54, {0x36, true}},   // right Shift, reported as extended
    {69, {0x45, true}},   // Num Lock
    {86, {0x56, false}},  // the 102nd key
    {87, {0x57, false}},  // F11
    {88, {0x58, false}},  // F12
    {89, {0x73, false}},  // Ro
    {92, {0x79, false}},  // Henkan
    {93, {0x70, false}},  // Katakana/Hiragana
    {94, {0x7B, false}},  // Muhenkan
    {96, {0x1C, true}},   // keypad Enter
    {97, {0x1D, true}},   // right Ctrl
    {98, {0x35, true}},   // keypad slash
    {99, {0x37, true}},   // Print Screen
    {100, {0x38, true}},  // right Alt
    {102, {0x47, true}},  // Home
    {103, {0x48, true}},  // Up
    {104, {0x49, true}},  // Page Up
    {105, {0x4B, true}},  // Left
    {106, {0x4D, true}},  // Right
    {107, {0x4F, true}},  // End
    {108, {0x50, true}},  // Down
    {109, {0x51, true}},  // Page Down
    {110, {0x52, true}},  // Insert
    {111, {0x53, true}},  // Delete
    {119, {0x45, false}}, // Pause
    {121, {0x7E, false}}, // keypad comma
    {122, {0x71, false}}, // Hangeul
    {123, {0x72, false}}, // Hanja
    {124, {0x7D, false}}, // Yen
    {125, {0x5B, true}},  // left Win
    {126, {0x5C, true}},  // right Win
    {127, {0x5D, true}},  // Menu
}};
}  // namespace

std::optional<Set1Code> NativeScanCodes::FromXKeycode(uint32_t keycode) {
  if (keycode < kXOffset) return std::nullopt;
  const uint32_t evdev = keycode - kXOffset;
  for (const Row& row : kOthers)
    if (row.evdev == evdev) return row.code;
  if (evdev >= 1 && evdev <= 83) return Set1Code{static_cast<uint8_t>(evdev), false};
  return std::nullopt;
}

}  // namespace platform

#pragma once
// A key function as the devices store it: type, parameter 1, parameter 2.
// Profiles keep it packed as type << 16 | parameter 1 << 8 | parameter 2. One type
// for the profile records, the key tables and the uploads.
#include <cstdint>

namespace profiles {

struct KeyCode {
  static constexpr uint8_t kKeyboardKey = 0x20;
  static constexpr uint8_t kMacroInMode = 0x70;
  static constexpr uint8_t kMacroRepeated = 0x71;

  uint8_t type = 0;
  uint8_t param1 = 0;
  uint8_t param2 = 0;

  static constexpr KeyCode FromPacked(uint32_t packed) {
    return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
  }
  constexpr uint32_t Packed() const { return uint32_t{type} << 16 | uint32_t{param1} << 8 | param2; }
  // Types 0x70 and 0x71 bind the macro whose index is parameter 1.
  constexpr bool IsMacro() const { return type == kMacroInMode || type == kMacroRepeated; }

  friend constexpr bool operator==(const KeyCode&, const KeyCode&) = default;
};

}  // namespace profiles

#pragma once
// Native key codes as X11 reports them (Linux input event code + 8) turned
// into PC scan code set 1 with the extended flag, the form the key tables
// know. One table; keys it does not hold are not recorded.
#include <cstdint>
#include <optional>

namespace platform {

struct Set1Code {
  uint8_t scanCode = 0;
  bool extended = false;
  friend bool operator==(const Set1Code&, const Set1Code&) = default;
};

class NativeScanCodes {
 public:
  static constexpr uint32_t kXOffset = 8;
  static std::optional<Set1Code> FromXKeycode(uint32_t keycode);
};

}  // namespace platform

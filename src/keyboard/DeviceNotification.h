#pragma once
// What a 16-bit notification code from the keyboard's consumer interface asks
// for. Codes the keyboard may send that the program has no use for are
// Ignored, never guessed at.
#include <cstdint>

namespace keyboard {

struct DeviceNotification {
  enum class Action {
    Ignored,
    Reload,            // 0x0401: re-read the configuration after a short delay
    ProfileChanged,    // 0x0402: as Reload, and load the profile file again
    KeyPress,          // 0x05pp: matrix position pp went down
    KeyRelease,        // 0x06pp: matrix position pp came up
    ProfileSwitch,     // 0x10xy: the keyboard's active profile is now y
    ProfileSwitchSecond,  // 0x11xy: active profile y, second-level value x
  };

  static constexpr uint16_t kReload = 0x0401;
  static constexpr uint16_t kProfileChanged = 0x0402;

  Action action = Action::Ignored;
  int matrix = 0;   // key press and release
  int profile = 0;  // profile switches
  int second = 0;   // 0x11xy only

  static DeviceNotification Classify(uint16_t code);

  friend bool operator==(const DeviceNotification&, const DeviceNotification&) = default;
};

}  // namespace keyboard

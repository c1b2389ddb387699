#pragma once
// What a 16-bit notification code from the mouse asks for.
#include <cstdint>

namespace devices {

struct MouseNotification {
  enum class Action {
    Ignored,
    Reload,         // 1025: read the settings back after a short delay
    Reactive,       // 1027: light every LED for the reactive effect
    ProfileSwitch,  // 0x10xy: active profile y; 0x11xy also current stage x
  };
  static constexpr uint16_t kReload = 1025;
  static constexpr uint16_t kReactive = 1027;

  Action action = Action::Ignored;
  int profile = 0;
  int stage = -1;  // -1: not carried (0x10xy), or a stage beyond the five

  static MouseNotification Classify(uint16_t code);

  friend bool operator==(const MouseNotification&, const MouseNotification&) = default;
};

}  // namespace devices

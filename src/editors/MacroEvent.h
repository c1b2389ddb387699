#pragma once
// One macro event as the device stores it: delay (16 bits, little-endian),
// event code (Type with bit 7 set for "down"), Button.
#include <array>
#include <cstdint>
#include <string>

namespace Json {
class Value;
}

namespace editors {

struct MacroEvent {
  static constexpr int kSize = 4;
  static constexpr uint8_t kDownBit = 0x80;

  uint16_t delay = 0;
  uint8_t code = 0;
  uint8_t button = 0;

  // Delay is decimal text; anything that is not a number reads as 0, and
  // values beyond 16 bits are held at 65535.
  static MacroEvent From(const std::string& action, int type, int button, const std::string& delay);
  // An event object of a macro file (Action, Type, Button, Delay); wrong types read as missing.
  static MacroEvent FromJson(const Json::Value& event);
  static uint16_t ParseDelay(const std::string& text);

  std::array<uint8_t, kSize> Pack() const {
    return {static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8), code, button};
  }

  friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

}  // namespace editors

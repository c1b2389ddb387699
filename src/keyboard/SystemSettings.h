#pragma once
// The keyboard's seven system settings, in the order the profile keeps them.
#include <cstdint>

namespace keyboard {

struct SystemSettings {
  uint16_t Repeat = 0;
  uint16_t RepeatDelay = 0;
  uint16_t Key6Flag = 0;
  uint16_t PollingRate = 0;
  uint16_t WFlag = 0;
  uint16_t WinFlag = 0;
  uint16_t KeyShake = 0;

  friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};

}  // namespace keyboard

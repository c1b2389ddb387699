#pragma once
// The headset's firmware: information block, light settings data area (64
// bytes per profile), status record, and the LED colours of its 17-byte light
// reports.
#include <cstdint>

#include "emu/Firmware.h"

namespace emu {

class HeadsetFirmware : public Firmware {
 public:
  static constexpr uint8_t kLedCount = 13;  // information byte 5
  static constexpr int kProfiles = 4;
  static constexpr size_t kProfileStride = 64;
  static constexpr uint8_t kFirstEffectCode = 0x01;  // effect index i has code i + 1
  static constexpr uint8_t kLastEffectCode = 0x09;
  // "light": bank 0x22 then bank 0x44, each 13 LEDs of red, green, blue.
  static constexpr size_t kLightSize = 2 * 3 * kLedCount;

  HeadsetFirmware();

  bool HandleOutputReport(const uint8_t* data, size_t length) override;

 protected:
  void Factory() override;
};

}  // namespace emu

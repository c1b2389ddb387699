#pragma once
// The mousepad's firmware: information block, light settings data area (64
// bytes per profile) and status record (with the phone on the charging pad).
#include <cstdint>

#include "emu/Firmware.h"

namespace emu {

class MousepadFirmware : public Firmware {
 public:
  static constexpr uint8_t kLedCount = 15;  // information byte 5
  static constexpr int kProfiles = 4;
  static constexpr size_t kProfileStride = 64;
  static constexpr uint8_t kFirstEffectCode = 0x01;  // effect index i has code i + 1
  static constexpr uint8_t kLastEffectCode = 0x09;

  MousepadFirmware();

 protected:
  void Factory() override;
};

}  // namespace emu

#pragma once
// The mouse's firmware: information block, settings data area (128 bytes per
// profile), button table, macro and recoil images, status record.
#include <array>
#include <cstdint>

#include "emu/Firmware.h"

namespace emu {

class MouseFirmware : public Firmware {
 public:
  static constexpr int kButtons = 11;  // N, information byte 5
  static constexpr uint8_t kMacroUnits = 16;
  static constexpr uint16_t kSensorCode = 13093;
  static constexpr uint8_t kDpiStep = 100;
  static constexpr uint16_t kMaxLevel = 130;
  static constexpr uint16_t kMinDpi = 100;
  static constexpr int kProfiles = 4;
  static constexpr size_t kProfileStride = 128;
  static constexpr size_t kRecoilSize = 4096;
  static constexpr uint8_t kFirstEffectCode = 0x01;  // effect index i has code i + 1
  static constexpr uint8_t kLastEffectCode = 0x0A;

  // Button table entry of each position (type, parameter 1, parameter 2).
  static const std::array<std::array<uint8_t, 3>, kButtons>& FactoryButtons();

  MouseFirmware();

  void SetCablePowered(bool powered) override;
  void SwitchProfile(uint8_t profile, int secondValue) override;

 protected:
  void Factory() override;
  uint8_t Execute(uint8_t code, const Bytes& request, Bytes& answer) override;
};

}  // namespace emu

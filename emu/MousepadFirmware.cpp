/*
 * Models the mousepad's firmware. The constructor runs Factory, which rebuilds only an information
 * block, four 64-byte light-setting records and a status record. No Execute override exists, so
 * every command is handled by the base Firmware.
 */
#include "emu/MousepadFirmware.h"

namespace emu {

namespace {
std::vector<uint8_t> EffectCodes() {
  std::vector<uint8_t> codes;
  for (uint8_t c = MousepadFirmware::kFirstEffectCode; c <= MousepadFirmware::kLastEffectCode; ++c) {
    codes.push_back(c);
  }
  return codes;
}
}  // namespace

MousepadFirmware::MousepadFirmware() : Firmware(Device::Mousepad, kProfiles, kProfileStride, EffectCodes(), false) {
  Factory();
}

void MousepadFirmware::Factory() {
  m_regions.clear();
  AddRegion("info", 37);
  AddRegion("config", kProfiles * kProfileStride);
  AddRegion("status", 6);
  std::vector<uint8_t>& info = Bytes_("info");
  info[0] = 0x01;
  info[1] = 0x01;
  // Bytes 0..1 read as 0x0101 and bytes 2..3 as 0x7B01, matching the mousepad entry in kPorts.
  info[2] = 0x01;
  info[3] = 0x7B;
  info[4] = 0x03;
  info[5] = kLedCount;
  std::vector<uint8_t>& config = Bytes_("config");
  for (int p = 0; p < kProfiles; ++p) {
    uint8_t* r = config.data() + p * kProfileStride;
    r[0] = static_cast<uint8_t>(p);
    r[1] = kFirstEffectCode;
    r[2] = 5;
    r[3] = 5 - 3;
    r[5] = 1;
    r[6] = 0xFF;
  }
  config[0] = 0;
  // Status byte 1 is 0 here rather than 2, and with no SetCablePowered override nothing here
  // changes it.
  Bytes_("status") = {100, 0, 0, 0, 0, 0};
}

}  // namespace emu

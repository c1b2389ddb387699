/*
 * The headset's factory state fills info, per-profile config, status and light regions. Its
 * output-report handler stores one of three components per LED into the light region, taken from
 * the separate light reports. Mode code 0xFE is not kept on this model.
 */
#include "emu/HeadsetFirmware.h"

#include "emu/ReportDescriptors.h"

namespace emu {

namespace {
std::vector<uint8_t> EffectCodes() {
  std::vector<uint8_t> codes;
  // Every code from the first to the last effect code, inclusive, is accepted as an effect code.
  for (uint8_t c = HeadsetFirmware::kFirstEffectCode; c <= HeadsetFirmware::kLastEffectCode; ++c) codes.push_back(c);
  return codes;
}
}  // namespace

HeadsetFirmware::HeadsetFirmware() : Firmware(Device::Headset, kProfiles, kProfileStride, EffectCodes(), false) {
  Factory();
}

void HeadsetFirmware::Factory() {
  m_regions.clear();
  AddRegion("info", 37);
  AddRegion("config", kProfiles * kProfileStride);
  AddRegion("status", 6);
  AddRegion("light", kLightSize);
  std::vector<uint8_t>& info = Bytes_("info");
  info[0] = 0x00;
  info[1] = 0x01;
  info[4] = 0x07;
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
  // Profile 0's record starts at offset 0, so its first byte is also the active-profile byte.
  config[0] = 0;
  Bytes_("status") = {75, 2, 0, 0, 0, 0};
}

bool HeadsetFirmware::HandleOutputReport(const uint8_t* data, size_t length) {
  // id, bank, register, 0, then seven values (six for the second half of the LEDs).
  if (length != ReportDescriptors::kHeadsetLightReportLength || data[0] != ReportDescriptors::kHeadsetLightReportId) {
    return false;
  }
  size_t bank = 0;
  if (data[1] == 0x22) {
    bank = 0;
  } else if (data[1] == 0x44) {
    bank = 1;
  } else {
    return false;
  }
  const uint8_t reg = data[2];
  if (reg < 0xAA || reg > 0xAF || data[3] != 0) return false;
  // Registers 0xAA–0xAC cover the first 7 LEDs and 0xAD–0xAF the rest, with each register handling
  // one component. For example, bank 1 with register 0xAE writes component 1 of LED 7+i at
  // 3*kLedCount + 3*(7+i) + 1.
  const size_t component = (reg - 0xAA) % 3;
  const size_t firstLed = reg >= 0xAD ? 7 : 0;
  const size_t count = reg >= 0xAD ? kLedCount - 7 : 7;
  std::vector<uint8_t>& light = Bytes_("light");
  for (size_t i = 0; i < count; ++i) light[bank * 3 * kLedCount + 3 * (firstLed + i) + component] = data[4 + i];
  return true;
}

}  // namespace emu

/*
 * Models the mouse's firmware. The constructor runs Factory, which rebuilds the information block,
 * the button table, the per-profile settings with five DPI stages, and the macro, recoil and
 * status regions. Execute adds button-table, macro and recoil writes on top of the base dispatch.
 * SwitchProfile also records the current DPI stage when the second value names one of the five
 * stages.
 */
#include "emu/MouseFirmware.h"

namespace emu {

namespace {

// Positions 3 and 4 hold back and forward (the program's keys 4 and 3).
constexpr std::array<std::array<uint8_t, 3>, MouseFirmware::kButtons> kButtonTable = {{
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00},
    {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00}, {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
}};

// Factory DPI stage; its level is written twice as a 16-bit little-endian value, followed by its
// colour.
struct Stage {
  uint16_t level;
  uint8_t r, g, b;
};
constexpr std::array<Stage, 5> kStages = {{
    {3, 0xFF, 0x00, 0x00}, {7, 0x00, 0xFF, 0x00}, {15, 0x00, 0x00, 0xFF}, {31, 0xFF, 0xFF, 0x00},
    {47, 0xFF, 0x00, 0xFF},
}};

// Ten codes, 0x01 through 0x0A.
std::vector<uint8_t> EffectCodes() {
  std::vector<uint8_t> codes;
  for (uint8_t c = MouseFirmware::kFirstEffectCode; c <= MouseFirmware::kLastEffectCode; ++c) codes.push_back(c);
  return codes;
}

}  // namespace

const std::array<std::array<uint8_t, 3>, MouseFirmware::kButtons>& MouseFirmware::FactoryButtons() {
  return kButtonTable;
}

MouseFirmware::MouseFirmware() : Firmware(Device::Mouse, kProfiles, kProfileStride, EffectCodes(), false) {
  Factory();
}

void MouseFirmware::Factory() {
  m_regions.clear();
  AddRegion("info", 37);
  AddRegion("config", kProfiles * kProfileStride);
  AddRegion("keys", 3 * kButtons);
  AddRegion("macro", kMacroUnits * 128);
  AddRegion("recoil", kRecoilSize);
  AddRegion("status", 6);

  std::vector<uint8_t>& info = Bytes_("info");
  // Bytes 0..1 read as 0x0103 and bytes 2..3 as 0x4E31, the version and product id of the mouse
  // cable entry in kPorts. Later fields are little-endian too, so kMaxLevel 130 becomes 0x82,
  // 0x00.
  info[0] = 0x03;
  info[1] = 0x01;
  info[2] = 0x31;
  info[3] = 0x4E;
  info[4] = 0x02;
  info[5] = kButtons;
  info[6] = kMacroUnits;
  info[9] = kSensorCode & 0xFF;
  info[10] = kSensorCode >> 8;
  info[11] = kDpiStep;
  info[12] = kMaxLevel & 0xFF;
  info[13] = kMaxLevel >> 8;
  info[14] = kMinDpi & 0xFF;
  info[15] = kMinDpi >> 8;

  std::vector<uint8_t>& keys = Bytes_("keys");
  for (int k = 0; k < kButtons; ++k) {
    for (int b = 0; b < 3; ++b) keys[3 * k + b] = kButtonTable[static_cast<size_t>(k)][static_cast<size_t>(b)];
  }

  std::vector<uint8_t>& config = Bytes_("config");
  for (int p = 0; p < kProfiles; ++p) {
    uint8_t* r = config.data() + p * kProfileStride;
    r[0] = static_cast<uint8_t>(p);
    r[1] = kFirstEffectCode;  // wave
    r[2] = 5;
    r[3] = 5 - 3;
    r[5] = 1;
    r[6] = 0xFF;
    r[11] = 3;  // polling rate index
    r[12] = 1;  // current DPI stage
    for (size_t s = 0; s < kStages.size(); ++s) {
      // Stage s sits at 14 + 9s, so the five 9-byte entries fill bytes 14..58, and stage 2 starts
      // at 32. The fields at 59..63 come right after them.
      uint8_t* e = r + 14 + 9 * s;
      e[0] = 1;
      e[2] = kStages[s].level & 0xFF;
      e[3] = kStages[s].level >> 8;
      e[4] = kStages[s].level & 0xFF;
      e[5] = kStages[s].level >> 8;
      e[6] = kStages[s].r;
      e[7] = kStages[s].g;
      e[8] = kStages[s].b;
    }
    r[59] = 1;
    // Stored little-endian: 1920 as 0x80, 0x07 and 1080 as 0x38, 0x04.
    r[60] = 1920 & 0xFF;
    r[61] = 1920 >> 8;
    r[62] = 1080 & 0xFF;
    r[63] = 1080 >> 8;
  }
  config[0] = 0;
  // Byte 1 = 2 matches what SetCablePowered(false) writes.
  Bytes_("status") = {90, 2, 0, 0, 0, 0};
}

void MouseFirmware::SetCablePowered(bool powered) { Bytes_("status")[1] = powered ? 1 : 2; }

// Only a secondValue of 0..4, one per factory stage, is stored at byte 12 of the profile's record.
// Other values still switch the profile but leave the stage as it was.
void MouseFirmware::SwitchProfile(uint8_t profile, int secondValue) {
  if (profile >= kProfiles) return;
  Firmware::SwitchProfile(profile, secondValue);
  if (secondValue >= 0 && secondValue < 5) {
    Bytes_("config")[profile * kProfileStride + 12] = static_cast<uint8_t>(secondValue);
  }
}

// Recoil data arrives under kWriteData56 and is limited to the 4096-byte recoil region; everything
// else goes to the base.
uint8_t MouseFirmware::Execute(uint8_t code, const Bytes& request, Bytes& answer) {
  const uint32_t offset = CommandReport::Offset16(request);
  switch (code) {
    case CommandReport::kReadKeyTable:
      return ReadRegion("keys", offset, request, answer, 3 * kButtons);
    case CommandReport::kWriteKeyTable:
      return WriteRegion("keys", offset, request, 3 * kButtons);
    case CommandReport::kWriteMacro:
      return WriteRegion("macro", offset, request, kMacroUnits * 128);
    case CommandReport::kWriteData56:
      return WriteRegion("recoil", offset, request, kRecoilSize);
    default:
      return Firmware::Execute(code, request, answer);
  }
}

}  // namespace emu

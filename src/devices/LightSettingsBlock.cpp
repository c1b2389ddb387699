/*
 * Converts between LightInfo and the device's block bytes. Read fetches the active profile number
 * and then its record. Apply checks the record, keeps its first kLength bytes as the mirror and
 * fills the outcome. Upload builds a block on top of the mirror and writes it inside a
 * configuration bracket. The speed byte is stored inverted relative to the setting.
 */
#include "devices/LightSettingsBlock.h"

#include <algorithm>

#include "device/CommandLink.h"

namespace devices {

namespace {
// Byte offsets within the block; bytes 0, 4 and 9..20 are carried over from the mirror unchanged.
constexpr int kMode = 1, kLight = 2, kSpeed = 3, kMultiColor = 5, kRed = 6, kGreen = 7, kBlue = 8;

// Clamps to 0..kMaxLevel, so 7 becomes 5 and -1 becomes 0.
uint8_t Level(int value) { return static_cast<uint8_t>(std::clamp(value, 0, LightSettingsBlock::kMaxLevel)); }
}  // namespace

int LightSettingsBlock::CodeOfMode(int mode, const EffectCodes& codes) {
  // Out-of-range modes use mode 0's code, so mode 9 sends whatever mode 0 is coded as.
  if (mode < 0 || mode > kLastMode) mode = 0;
  if (mode >= static_cast<int>(codes.size())) return -1;
  const int code = codes[static_cast<size_t>(mode)];
  // A table entry outside one byte counts as having no code.
  return code < 0 || code > 0xFF ? -1 : code;
}

int LightSettingsBlock::ModeOfCode(int code, const EffectCodes& codes) {
  const auto it = std::find(codes.begin(), codes.end(), code);
  // With duplicate codes the lowest mode index is returned.
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

bool LightSettingsBlock::Build(const device::LightInfo& light, const EffectCodes& codes, Bytes* out) const {
  const int code = CodeOfMode(light.SelectItem, codes);
  if (code < 0) return false;
  Bytes b = m_mirror;
  b[kMode] = static_cast<uint8_t>(code);
  b[kLight] = Level(light.Light);
  // Inverted: speed 5 gives byte 0 and speed 1 gives byte 4; speed 7 clamps to 5 first, giving 0.
  b[kSpeed] = static_cast<uint8_t>(kMaxLevel - Level(light.Speed));
  b[kMultiColor] = light.MultiColor;
  b[kRed] = light.Red;
  b[kGreen] = light.Green;
  b[kBlue] = light.Blue;
  *out = b;
  return true;
}

bool LightSettingsBlock::Apply(const uint8_t* record, int length, int profile, int profileCount,
                               const EffectCodes& codes, const device::LightInfo& current, ReadOutcome* outcome) {
  if (length < kLength || profile < 0 || profile >= profileCount) return false;
  int mode = ModeOfCode(record[kMode], codes);
  if (mode < 0) return false;
  // A chosen effect beyond the coded ones went as effect 0's code; while the
  // device still holds that code the choice stays.
  if (current.SelectItem > kLastMode && CodeOfMode(current.SelectItem, codes) == record[kMode]) mode = current.SelectItem;
  std::copy_n(record, kLength, m_mirror.begin());
  m_hasMirror = true;
  if (outcome) {
    outcome->profile = profile;
    // The outcome starts from the current settings, so fields the block lacks keep their values.
    outcome->light = current;
    device::LightInfo& l = outcome->light;
    l.SelectItem = static_cast<uint8_t>(mode);
    l.Light = Level(record[kLight]);
    l.Speed = static_cast<uint8_t>(kMaxLevel - Level(record[kSpeed]));
    l.MultiColor = record[kMultiColor];
    l.Red = record[kRed];
    l.Green = record[kGreen];
    l.Blue = record[kBlue];
  }
  return true;
}

int LightSettingsBlock::Read(CommandLink& link, int profileCount, const EffectCodes& codes,
                             const device::LightInfo& current, ReadOutcome* outcome) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  uint8_t profile = 0;
  int result = link.ReadConfigurationBlock(0, &profile, 1);
  if (result != CommandLink::kSuccess) return result;
  // A wild profile number is not used as an address.
  if (profile >= profileCount) return kRejected;
  std::array<uint8_t, kReadLength> record{};
  result = link.ReadConfigurationBlock(profile * kProfileStride, record.data(), kReadLength);
  if (result != CommandLink::kSuccess) return result;
  if (!Apply(record.data(), kReadLength, profile, profileCount, codes, current, outcome)) return kRejected;
  return CommandLink::kSuccess;
}

int LightSettingsBlock::Upload(CommandLink& link, int profile, const device::LightInfo& light,
                               const EffectCodes& codes) const {
  if (!link.IsOpened() || !m_hasMirror) return CommandLink::kNoAnswer;
  Bytes block{};
  if (profile < 0 || !Build(light, codes, &block)) return kRejected;
  int result = link.BeginConfiguration();
  if (result == CommandLink::kSuccess) result = link.WriteConfigurationBlock(profile * kProfileStride, block.data(), kLength);
  // The bracket is always closed; the write's failure wins, otherwise the closing result is
  // returned.
  const int closed = link.EndConfiguration();
  return result == CommandLink::kSuccess ? closed : result;
}

}  // namespace devices

/*
 * Converts between the program's light, polling and DPI-stage settings and the mouse's per-profile
 * settings block. Read fetches the active profile number, then that profile's block, and Apply
 * stores the block as the mirror and decodes it. Upload refuses any profile but the mirrored one,
 * and Build lays the program's values over the mirror, so bytes it does not set go back as read. A
 * profile must therefore be read before it can be uploaded.
 */
#include "devices/MouseSettingsBlock.h"

#include <algorithm>

#include "device/CommandLink.h"
#include "device/EffectCodeTable.h"

namespace devices {

uint8_t MouseSettingsBlock::EffectCodeOf(int index, const EffectCodes& codes) {
  return device::EffectCodeTable(codes, kBuiltInEffects).CodeOf(index);
}

int MouseSettingsBlock::EffectIndexOf(uint8_t code, int current, const EffectCodes& codes) {
  return device::EffectCodeTable(codes, kBuiltInEffects).IndexOf(code, current);
}

MouseSettingsBlock::Bytes MouseSettingsBlock::Build(int profile, const Settings& s, const EffectCodes& codes) const {
  Bytes b{};
  // The mirror is used only for the profile it was read from; any other profile starts from zeros.
  if (m_hasMirror && profile == m_profile) b = m_mirror;
  b[1] = EffectCodeOf(s.light.SelectItem, codes);
  b[2] = s.light.Light;
  // Speed is stored inverted: program speed 1 becomes byte 4, and any speed above 5 becomes 0.
  b[3] = static_cast<uint8_t>(kMaxSpeed - std::min<int>(s.light.Speed, kMaxSpeed));
  b[4] = s.light.Fx;
  b[5] = s.light.MultiColor;
  b[6] = s.light.Red;
  b[7] = s.light.Green;
  b[8] = s.light.Blue;
  // Bytes 9, 10 and 13 always go out as zero, whatever the mirror held.
  b[9] = 0;
  b[10] = 0;
  b[11] = static_cast<uint8_t>(CheckedIndex(s.polling));
  b[12] = static_cast<uint8_t>(CheckedIndex(s.stage));
  b[13] = 0;
  for (int i = 0; i < kStages; ++i) {
    // Stage i sits at 14+9·i, so stage 4 fills bytes 50..58, just before byte 59.
    uint8_t* e = b.data() + kStageOffset + kStageBytes * i;
    const profiles::DpiStage st = i < static_cast<int>(s.stages.size()) ? s.stages[static_cast<size_t>(i)]
                                                                       : profiles::DpiStage{};
    e[0] = st.StageActive;
    e[1] = st.StageXY;
    // Levels are sent as 16-bit values, low byte first.
    e[2] = static_cast<uint8_t>(st.StageDPIX);
    e[3] = static_cast<uint8_t>(st.StageDPIX >> 8);
    e[4] = static_cast<uint8_t>(st.StageDPIY);
    e[5] = static_cast<uint8_t>(st.StageDPIY >> 8);
    e[6] = st.StageColorR;
    e[7] = st.StageColorG;
    e[8] = st.StageColorB;
  }
  // Byte 59 always goes out as 1.
  b[59] = 1;
  b[60] = static_cast<uint8_t>(s.screenWidth);
  b[61] = static_cast<uint8_t>(s.screenWidth >> 8);
  b[62] = static_cast<uint8_t>(s.screenHeight);
  b[63] = static_cast<uint8_t>(s.screenHeight >> 8);
  b[64] = s.correctMinSq;
  b[65] = s.correctPixThresh;
  return b;
}

MouseSettingsBlock::ReadOutcome MouseSettingsBlock::Apply(const uint8_t* block, int profile, const EffectCodes& codes,
                                                          const device::LightInfo& current, int currentStage) {
  // Only the first 66 of the 71 bytes read are kept as the mirror.
  std::copy_n(block, kLength, m_mirror.begin());
  m_profile = profile;
  m_hasMirror = true;
  ReadOutcome out;
  out.profile = profile;
  // Every light field not overwritten below, Fx among them, keeps the caller's value.
  out.light = current;
  out.light.SelectItem = static_cast<uint8_t>(EffectIndexOf(block[1], current.SelectItem, codes));
  out.light.Light = block[2];
  // The inverse of Build's mapping: byte 0 reads as speed 5, and bytes of 5 or more read as 0.
  out.light.Speed = static_cast<uint8_t>(kMaxSpeed - std::min<int>(block[3], kMaxSpeed));
  out.light.MultiColor = block[5];
  out.light.Red = block[6];
  out.light.Green = block[7];
  out.light.Blue = block[8];
  // A stage byte of 5 or more keeps the caller's current stage.
  out.stage = block[12] < kStages ? block[12] : currentStage;
  return out;
}

int MouseSettingsBlock::Read(CommandLink& link, const EffectCodes& codes, const device::LightInfo& current,
                             int currentStage, ReadOutcome* outcome) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  uint8_t active = 0;
  int result = link.ReadConfigurationBlock(0, &active, 1);
  if (result != CommandLink::kSuccess) return result;
  // Checked before the second read, so a bad number leaves the mirror unchanged.
  if (active >= kProfiles) return kBadProfile;
  std::array<uint8_t, kReadLength> block{};
  // Example: active profile 2 reads from offset 256.
  result = link.ReadConfigurationBlock(active * kProfileStride, block.data(), kReadLength);
  if (result != CommandLink::kSuccess) return result;
  const ReadOutcome out = Apply(block.data(), active, codes, current, currentStage);
  if (outcome) *outcome = out;
  return result;
}

int MouseSettingsBlock::Upload(CommandLink& link, int profile, const Settings& settings,
                               const EffectCodes& codes) const {
  // A closed link, no mirror, or a profile other than the mirrored one returns kNoAnswer with
  // nothing sent.
  if (!link.IsOpened() || !m_hasMirror || profile != m_profile) return CommandLink::kNoAnswer;
  if (profile < 0 || profile >= kProfiles) return kBadProfile;
  const Bytes bytes = Build(profile, settings, codes);
  int result = link.BeginConfiguration();
  // The bracket is closed even when it failed to open.
  if (result != CommandLink::kSuccess) {
    link.EndConfiguration();
    return result;
  }
  result = link.WriteConfigurationBlock(profile * kProfileStride, bytes.data(), kLength);
  // The write's result is returned; EndConfiguration's result is not.
  link.EndConfiguration();
  return result;
}

}  // namespace devices

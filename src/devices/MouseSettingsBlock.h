#pragma once
// The mouse's 66-byte settings block, one per profile at offset profile·128 of
// its data area. Every write starts from the mirror, the copy last read for
// that profile, so the bytes the program does not interpret (and byte 0, which
// for profile 0 is the mouse's active-profile number) travel back unchanged.
#include <array>
#include <cstdint>
#include <vector>

#include "device/LightInfo.h"
#include "profiles/ProfileRecords.h"

class CommandLink;

namespace devices {

class MouseSettingsBlock {
 public:
  static constexpr int kLength = 66;
  static constexpr int kReadLength = 71;
  static constexpr int kProfileStride = 128;
  static constexpr int kProfiles = 4;
  static constexpr int kStages = 5;
  static constexpr int kStageBytes = 9;
  static constexpr int kStageOffset = 14;
  static constexpr int kPollingRates = 5;
  static constexpr int kBuiltInEffects = 10;
  static constexpr int kMaxSpeed = 5;
  // A profile number the mouse reports beyond its profiles: nothing is taken.
  static constexpr int kBadProfile = -4;

  using Bytes = std::array<uint8_t, kLength>;
  using EffectCodes = std::vector<int>;

  // What a block carries, as the program keeps it.
  struct Settings {
    device::LightInfo light;
    int polling = 0;  // 0..4
    int stage = 0;    // current stage 0..4
    std::vector<profiles::DpiStage> stages;  // the first five are sent; missing ones are zero
    uint16_t screenWidth = 0;
    uint16_t screenHeight = 0;
    uint8_t correctMinSq = 0;
    uint8_t correctPixThresh = 0;
  };

  // The values a read-back changes; the rest stays as it was.
  struct ReadOutcome {
    int profile = 0;
    device::LightInfo light;
    int stage = 0;
  };

  // The code sent for an effect index: the table's entry; 10 or more (custom
  // effects) and indexes the table lacks take effect 0's code.
  static uint8_t EffectCodeOf(int index, const EffectCodes& codes);
  // The effect index of a code read back. A custom index stays while the
  // mouse still holds the code it was sent as; an unknown code keeps `current`.
  static int EffectIndexOf(uint8_t code, int current, const EffectCodes& codes);
  // A polling index or stage outside 0..4 counts as 0.
  static int CheckedIndex(int index) { return index >= 0 && index < kStages ? index : 0; }

  // The block for `profile` from the mirror (zeros when none was read for it).
  Bytes Build(int profile, const Settings& settings, const EffectCodes& codes) const;
  // Takes a block just read (at least kReadLength bytes) as the mirror of `profile`.
  ReadOutcome Apply(const uint8_t* block, int profile, const EffectCodes& codes, const device::LightInfo& current,
                    int currentStage);

  // Reads the active profile number (1 byte at 0) and its block (71 bytes at
  // profile·128). Only a complete read of a valid profile changes the mirror
  // and fills *outcome; otherwise the first failing result (kBadProfile for a
  // profile number beyond the mouse's).
  int Read(CommandLink& link, const EffectCodes& codes, const device::LightInfo& current, int currentStage,
           ReadOutcome* outcome);
  // Writes the block of `profile` in a configuration bracket. Nothing is sent
  // while the link is closed, before that profile's block was read (a write
  // from zeros would reset the mouse's own bytes) or for a profile out of range.
  int Upload(CommandLink& link, int profile, const Settings& settings, const EffectCodes& codes) const;

  bool HasMirror() const { return m_hasMirror; }
  int MirrorProfile() const { return m_profile; }
  const Bytes& Mirror() const { return m_mirror; }

 private:
  Bytes m_mirror{};
  int m_profile = 0;
  bool m_hasMirror = false;
};

}  // namespace devices

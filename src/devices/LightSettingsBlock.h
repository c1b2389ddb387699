#pragma once
// The 21-byte light settings block of the headset and the mousepad, one per
// profile at offset profile·64 in the device's data area. The device runs its
// effects from it. Every write starts from the mirror, the block as last read,
// so the bytes the program does not interpret travel back unchanged.
#include <array>
#include <cstdint>
#include <vector>

#include "device/LightInfo.h"

class CommandLink;

namespace devices {

class LightSettingsBlock {
 public:
  static constexpr int kLength = 21;
  static constexpr int kReadLength = 49;
  static constexpr int kProfileStride = 64;
  static constexpr int kMaxLevel = 5;
  // Modes above this one are sent as mode 0.
  static constexpr int kLastMode = 8;
  // A record that cannot be taken (wild profile number, unknown effect code) or
  // a write that cannot be built (no code for the mode): nothing changes.
  static constexpr int kRejected = -3;

  using Bytes = std::array<uint8_t, kLength>;
  // The device effect code of each mode index, as the effect-code table gives them.
  using EffectCodes = std::vector<int>;

  struct ReadOutcome {
    int profile = 0;
    device::LightInfo light;  // the current settings with the block's fields
  };

  // The code sent for a mode; -1 when the table has none (no table, no upload).
  static int CodeOfMode(int mode, const EffectCodes& codes);
  // First mode whose code is `code`; -1 when the table has none.
  static int ModeOfCode(int code, const EffectCodes& codes);

  // The block for these settings, from the mirror. False when the mode has no code.
  bool Build(const device::LightInfo& light, const EffectCodes& codes, Bytes* out) const;
  // Takes bytes 0..20 of a record read for `profile` as the new mirror. A profile
  // number not below `profileCount` or a code the table does not know leaves the
  // mirror as it was and returns false.
  bool Apply(const uint8_t* record, int length, int profile, int profileCount, const EffectCodes& codes,
             const device::LightInfo& current, ReadOutcome* outcome);

  // Reads the active profile (1 byte at offset 0) and its record (49 bytes at
  // profile·64). Only a complete, acceptable read changes the mirror; the result
  // code of the first failing read, kRejected for a record that was not taken.
  int Read(CommandLink& link, int profileCount, const EffectCodes& codes, const device::LightInfo& current,
           ReadOutcome* outcome);
  // Writes the block in a configuration bracket (0x01, 0x06 at profile·64, 0x02).
  // Nothing is sent while closed, before one complete read, or without a code for
  // the mode. A bracket that does not open is closed again without the write. The
  // first failing result is returned.
  int Upload(CommandLink& link, int profile, const device::LightInfo& light, const EffectCodes& codes) const;

  const Bytes& Mirror() const { return m_mirror; }
  bool HasMirror() const { return m_hasMirror; }

 private:
  Bytes m_mirror{};
  bool m_hasMirror = false;
};

}  // namespace devices

/*
 * Translates between the keyboard's configuration record and the page's lighting and system
 * settings. Read fetches the active profile number, then that profile's record, and Apply keeps
 * the record as a mirror while decoding it into a ReadOutcome. Build starts from that mirror and
 * overwrites only the fields the settings own. Upload refuses to send anything until a Read has
 * stored a mirror, so Read has to succeed first.
 */
#include "keyboard/ConfigRecord.h"

#include <algorithm>

#include "device/CommandLink.h"

namespace keyboard {

namespace {

// Byte offsets of each field within the record.
constexpr int kMode = 1, kLight = 2, kSpeed = 3, kFx = 4, kMultiColor = 5, kRed = 6, kGreen = 7, kBlue = 8;
constexpr int kCleared = 16, kZZCCLedMode = 18, kWFlag = 19, kKey6Flag = 20, kWinFlag = 21, kPollingRate = 22;
constexpr int kCustomGroup = 25, kFrameCount = 34, kClock = 35, kIntervalLow = 43, kIntervalHigh = 44;
constexpr int kKeyShake = 45, kCapacity = 46, kLayout = 47;

}  // namespace

// The mode is the code's position in the table: with codes {0x10, 0x03}, code 0x03 gives mode 1. A
// code the table lacks gives -1.
int ConfigRecord::ModeOfEffectCode(int code, const EffectCodes& codes) {
  const auto it = std::find(codes.begin(), codes.end(), code);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// A mode outside the table, the codes 0x15 and 0x16, and a code that does not fit in a byte are
// all sent as kNoModeChange.
uint8_t ConfigRecord::EffectByteOfMode(int mode, const EffectCodes& codes) {
  if (mode < 0 || mode >= static_cast<int>(codes.size())) return kNoModeChange;
  const int code = codes[static_cast<size_t>(mode)];
  if (code == 0x15 || code == 0x16 || code < 0 || code > 0xFF) return kNoModeChange;
  return static_cast<uint8_t>(code);
}

// 1 and 0xFF give 1 and 0 gives 0. Any other byte gives -1.
int ConfigRecord::LanguageParam(uint8_t byte47) {
  if (byte47 == 1 || byte47 == 0xFF) return 1;
  if (byte47 == 0) return 0;
  return -1;
}

ConfigRecord::ReadOutcome ConfigRecord::Apply(const Bytes& record, uint8_t profile, const EffectCodes& codes,
                                              const Settings& current) {
  // The whole record is kept so that Build can resend the bytes it does not set. Byte 0 is
  // replaced by the profile number and byte 16 is zeroed.
  m_mirror = record;
  m_mirror[0] = profile;
  m_mirror[kCleared] = 0;
  m_hasMirror = true;

  ReadOutcome out;
  out.profile = profile;
  out.settings = current;
  device::LightInfo& light = out.settings.light;
  const int mode = ModeOfEffectCode(record[kMode], codes);
  // 0xFE, and a code the table does not know, leave the mode as it is.
  if (mode < 0 || mode == kNoModeChange) {
    m_mirror[kMode] = current.light.SelectItem;
  } else {
    light.SelectItem = static_cast<uint8_t>(mode);
    m_mirror[kMode] = light.SelectItem;
  }
  light.Light = record[kLight];
  // The record stores speed inverted. A byte above kMaxSpeed reads as 0, and Build inverts the
  // same way, so the value survives a round trip.
  light.Speed = static_cast<uint8_t>(kMaxSpeed - std::min<int>(record[kSpeed], kMaxSpeed));
  light.Fx = record[kFx];
  light.MultiColor = record[kMultiColor];
  light.Red = record[kRed];
  light.Green = record[kGreen];
  light.Blue = record[kBlue];
  light.ZZCCLedMode = record[kZZCCLedMode];
  light.CustomGroup = record[kCustomGroup];

  SystemSettings& system = out.settings.system;
  system.WFlag = record[kWFlag];
  system.Key6Flag = record[kKey6Flag];
  system.WinFlag = record[kWinFlag];
  system.KeyShake = record[kKeyShake];
  // Little-endian: byte 43 = 0x64 and byte 44 = 0x00 give 100.
  out.settings.frameInterval = static_cast<uint16_t>(record[kIntervalLow] | record[kIntervalHigh] << 8);

  out.capacityAddend = record[kFrameCount] + record[kCapacity];
  out.languageParam = LanguageParam(record[kLayout]);
  // The mode is restarted when it differs from the page's mode, and always for the custom colour
  // mode.
  out.startMode = light.SelectItem != current.light.SelectItem || light.SelectItem == kCustomColourMode;
  return out;
}

ConfigRecord::Bytes ConfigRecord::Build(uint8_t byte0, const Settings& settings, const EffectCodes& codes,
                                        const ClockRecord::Bytes& clock) const {
  // Bytes not written below, such as frame count at 34 and capacity at 46, keep what the keyboard
  // last sent.
  Bytes r = m_mirror;
  const device::LightInfo& light = settings.light;
  r[0] = byte0;
  r[kMode] = EffectByteOfMode(light.SelectItem, codes);
  r[kLight] = light.Light;
  // Speed is forced to 1 when the effect byte equals kFixedSpeedEffect, whatever the page holds.
  r[kSpeed] =
      r[kMode] == kFixedSpeedEffect ? 1 : static_cast<uint8_t>(kMaxSpeed - std::min<int>(light.Speed, kMaxSpeed));
  r[kFx] = light.Fx;
  r[kMultiColor] = light.MultiColor;
  r[kRed] = light.Red;
  r[kGreen] = light.Green;
  r[kBlue] = light.Blue;
  r[kCleared] = 0;
  r[kZZCCLedMode] = light.ZZCCLedMode;
  r[kWFlag] = static_cast<uint8_t>(settings.system.WFlag);
  r[kKey6Flag] = static_cast<uint8_t>(settings.system.Key6Flag);
  r[kWinFlag] = static_cast<uint8_t>(settings.system.WinFlag);
  r[kPollingRate] = static_cast<uint8_t>(settings.system.PollingRate);
  r[kCustomGroup] = light.CustomGroup;
  // The seven clock bytes occupy offsets 35 to 41.
  std::copy(clock.begin(), clock.end(), r.begin() + kClock);
  // An interval of 300 goes out as 0x2C in byte 43 and 0x01 in byte 44.
  r[kIntervalLow] = static_cast<uint8_t>(settings.frameInterval & 0xFF);
  r[kIntervalHigh] = static_cast<uint8_t>(settings.frameInterval >> 8);
  r[kKeyShake] = static_cast<uint8_t>(settings.system.KeyShake);
  r[kLayout] = static_cast<uint8_t>(settings.layoutIndex);
  return r;
}

int ConfigRecord::Read(CommandLink& link, const EffectCodes& codes, const Settings& current, ReadOutcome* outcome) {
  // The snapshot takes the mirror as it stood before this read, so it holds even when the read
  // fails.
  std::copy_n(m_mirror.begin(), kSnapshotLength, m_snapshot.begin());
  // Synchronisation is cleared first, even when the link is closed or a read fails.
  link.SetSynchronised(false);
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  // The mirror's byte 0 is only a starting value; the one-byte read at offset 0 replaces it with
  // the active profile.
  uint8_t profile = m_mirror[0];
  int result = link.ReadConfigurationBlock(0, &profile, 1);
  if (result != CommandLink::kSuccess) return result;
  Bytes record{};
  // The record is fetched at the active profile's offset, profile times kProfileStride.
  result = link.ReadConfigurationBlock(profile * kProfileStride, record.data(), kLength);
  if (result != CommandLink::kSuccess) return result;
  // The mirror changes only after both reads succeed. The outcome pointer may be null.
  const ReadOutcome out = Apply(record, profile, codes, current);
  if (outcome) *outcome = out;
  return CommandLink::kSuccess;
}

int ConfigRecord::Upload(CommandLink& link, int profile, uint8_t byte0, const Settings& settings,
                         const EffectCodes& codes, const ClockRecord::Bytes& clock) const {
  // Without a stored mirror, Build would have no base for the bytes it leaves alone, so nothing is
  // sent.
  if (!link.IsOpened() || !m_hasMirror) return CommandLink::kNoAnswer;
  const Bytes record = Build(byte0, settings, codes, clock);
  // Without an open bracket the keyboard may not take the record: it is not sent, so a
  // failure reported to the user is never half true. The bracket is closed either way.
  int result = link.BeginConfiguration();
  if (result == CommandLink::kSuccess)
    result = link.WriteConfigurationBlock(profile * kProfileStride, record.data(), kLength);
  link.EndConfiguration();
  return result;
}

}  // namespace keyboard

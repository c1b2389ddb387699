#pragma once
// The keyboard's 49-byte configuration record, one per profile at offset
// profile·64. Every write starts from the mirror, the copy last read, so the
// bytes the program does not interpret travel back unchanged.
#include <array>
#include <cstdint>
#include <vector>

#include "device/LightInfo.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/SystemSettings.h"

class CommandLink;

namespace keyboard {

class ConfigRecord {
 public:
  static constexpr int kLength = 49;
  static constexpr int kProfileStride = 64;
  static constexpr int kSnapshotLength = 23;
  // Effect code meaning "leave the keyboard's mode as it is".
  static constexpr uint8_t kNoModeChange = 0xFE;
  // The effect whose speed byte is always 1.
  static constexpr uint8_t kFixedSpeedEffect = 0x10;
  static constexpr uint8_t kCustomColourMode = 19;
  static constexpr int kMaxSpeed = 5;

  using Bytes = std::array<uint8_t, kLength>;
  // EffectCodeTable: the device effect code of each lighting mode index.
  using EffectCodes = std::vector<int>;

  // What the object keeps from a record, and what a write is built from.
  struct Settings {
    device::LightInfo light;
    SystemSettings system;
    uint16_t frameInterval = 0;
    int layoutIndex = 0;  // written into byte 47; not read back

    friend bool operator==(const Settings&, const Settings&) = default;
  };

  struct ReadOutcome {
    uint8_t profile = 0;  // active profile
    Settings settings;
    int capacityAddend = 0;  // bytes 34 and 46, for the screen capacity figure
    int languageParam = -1;  // wParam of message 3098 when asked for: 1, 0, or -1 for none
    bool startMode = false;  // the mode changed, or is the custom-colour mode
  };

  // First mode index whose code equals `code`; -1 when the table has none.
  static int ModeOfEffectCode(int code, const EffectCodes& codes);
  // The byte sent for a mode: its code, with 0x15 and 0x16 (and modes the table
  // does not have) sent as 0xFE.
  static uint8_t EffectByteOfMode(int mode, const EffectCodes& codes);
  // Byte 47 as the language switch: 1 or 0xFF give 1, 0 gives 0, anything else -1.
  static int LanguageParam(uint8_t byte47);

  // Takes a record just read as the new mirror and returns the fields. Byte 0
  // becomes `profile` and byte 16 is cleared. A mode code that is 0xFE or not in
  // the table keeps the current mode. Fields the record does not carry
  // (Repeat, RepeatDelay, PollingRate, the layout) keep their current values.
  ReadOutcome Apply(const Bytes& record, uint8_t profile, const EffectCodes& codes, const Settings& current);
  // The record to write, from the mirror: byte 0 `byte0`, the lighting and
  // system fields, byte 16 zero, the clock, frame interval and layout.
  Bytes Build(uint8_t byte0, const Settings& settings, const EffectCodes& codes, const ClockRecord::Bytes& clock) const;

  // Snapshot of the first 23 mirror bytes, then clears the link's
  // synchronised flag; when open reads the active profile (1 byte at offset 0)
  // and its record (49 bytes at profile·64). Only a complete read changes the
  // mirror and fills *outcome; the result of the first failing read, 0 when closed.
  int Read(CommandLink& link, const EffectCodes& codes, const Settings& current, ReadOutcome* outcome);
  // Builds and writes the record (0x06, 49 bytes at offset profile·64) in a
  // configuration bracket. Nothing is sent while the link is closed or before a
  // record was read: a write from an empty mirror would zero the keyboard's own bytes.
  // A bracket that does not open is closed again without the write; its result is returned.
  int Upload(CommandLink& link, int profile, uint8_t byte0, const Settings& settings, const EffectCodes& codes,
             const ClockRecord::Bytes& clock) const;

  const Bytes& Mirror() const { return m_mirror; }
  bool HasMirror() const { return m_hasMirror; }
  const std::array<uint8_t, kSnapshotLength>& Snapshot() const { return m_snapshot; }
  // Byte 34: frames stored on the screen, set by the screen upload.
  void SetScreenFrameCount(uint8_t count) { m_mirror[34] = count; }
  // Byte 17: second-level notification value.
  void SetSecondValue(uint8_t value) { m_mirror[17] = value; }
  void SetActiveProfile(uint8_t profile) { m_mirror[0] = profile; }

 private:
  Bytes m_mirror{};
  bool m_hasMirror = false;
  std::array<uint8_t, kSnapshotLength> m_snapshot{};
};

}  // namespace keyboard

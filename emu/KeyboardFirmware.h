#pragma once
// The keyboard's firmware: information block, key code and LED tables,
// configuration records, clock, macro memory, screen memory, status record,
// custom colour groups and the last streamed lighting frame.
#include <array>
#include <cstdint>

#include "emu/Firmware.h"

namespace emu {

class KeyboardFirmware : public Firmware {
 public:
  // Matrix: 6 rows of 22 positions; key index j (0..125) sits in row j / 21,
  // column j % 21; column 21 of every row is empty.
  static constexpr int kRows = 6;
  static constexpr int kColumns = 22;
  static constexpr int kKeysPerRow = 21;
  static constexpr int kKeyCount = 126;
  static constexpr int kMatrixSize = kRows * kColumns;  // N, information byte 5
  static constexpr uint8_t kNoLed = 0xFF;
  static constexpr uint8_t kMacroUnits = 32;  // information byte 6, units of 128 bytes
  static constexpr uint8_t kScreenWidth = 240;
  static constexpr uint8_t kScreenHeight = 135;
  static constexpr uint8_t kFrameLimit = 80;
  static constexpr uint32_t kScreenSlot = 65536;  // one frame, 240 x 135 x 2 rounded up to 32 KiB
  static constexpr int kProfiles = 4;
  static constexpr size_t kProfileStride = 64;
  static constexpr int kColourGroups = 8;
  static constexpr size_t kColourGroupSize = 512;
  static constexpr uint8_t kHighestEffectCode = 0x1E;

  // Factory key code (type, parameter 1, parameter 2) of key index 0..125.
  static const std::array<std::array<uint8_t, 3>, kKeyCount>& FactoryCodes();
  // Matrix position of a key index, 255 when it has none (empty codes, 126..169).
  static uint8_t MatrixOfKey(int keyIndex);
  // LED slot of a key index (rows wired in a serpentine: even rows left to
  // right, odd rows right to left), 255 when it has none.
  static uint8_t LedOfKey(int keyIndex);

  KeyboardFirmware();

  void SetCablePowered(bool powered) override;
  void SwitchProfile(uint8_t profile, int secondValue) override;
  FrameHistory* Frames() override { return &m_frames; }

 protected:
  void Factory() override;
  uint8_t Execute(uint8_t code, const Bytes& request, Bytes& answer) override;

 private:
  uint8_t WriteClock(uint32_t offset, const Bytes& request);

  bool m_screenArmed = false;
  FrameHistory m_frames;  // between "begin screen upload" and "end configuration"
};

}  // namespace emu

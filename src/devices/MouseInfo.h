#pragma once
// The mouse's reading of the 37-byte device information block, with the rules
// between a DPI stage's level (what is stored and sent) and the DPI shown.
// Every field is taken as the mouse reports it and checked where the program
// divides by it or sizes a table with it.
#include <array>
#include <cstdint>

namespace devices {

class MouseInfo {
 public:
  static constexpr int kLength = 37;
  static constexpr int kMacroUnit = 128;
  // The largest button table a key-table command carries.
  static constexpr int kMaxTableLength = 512;
  // Sensor whose levels above 48 step by 200 DPI.
  static constexpr uint16_t kWideSensor = 13093;
  static constexpr int kWideBaseLevel = 48;
  static constexpr int kWideStep = 200;
  static constexpr int kWideTypedThreshold = 5000;

  MouseInfo() = default;
  explicit MouseInfo(const std::array<uint8_t, kLength>& block) : m_block(block) {}

  const std::array<uint8_t, kLength>& Bytes() const { return m_block; }

  // N, programmable buttons.
  int Buttons() const { return m_block[5]; }
  int TableLength() const { return 3 * Buttons(); }
  // A table of no button or one larger than a key-table command carries is never read nor sent.
  bool IsTableValid() const { return Buttons() > 0 && TableLength() <= kMaxTableLength; }
  int MacroMemory() const { return kMacroUnit * m_block[6]; }
  uint16_t Sensor() const { return static_cast<uint16_t>(m_block[9] | m_block[10] << 8); }
  // A step of 0 counts as 1.
  int Step() const { return m_block[11] == 0 ? 1 : m_block[11]; }
  int MaxLevel() const { return m_block[12] | m_block[13] << 8; }
  int MinDpi() const { return m_block[14] | m_block[15] << 8; }
  // The edit box's upper bound: maximum level × step.
  int MaxTypedDpi() const { return MaxLevel() * Step(); }

  // The DPI a level stands for.
  int DpiOfLevel(int level) const;
  // The level of a typed DPI value: raised to the minimum, lowered to what the
  // top level stands for, then converted; always within 0..maximum level.
  int LevelOfDpi(long long value) const;

 private:
  std::array<uint8_t, kLength> m_block{};
};

}  // namespace devices

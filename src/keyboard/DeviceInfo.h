#pragma once
// The keyboard's reading of the 37-byte device information block.
#include <array>
#include <cstdint>

namespace keyboard {

class DeviceInfo {
 public:
  static constexpr int kLength = 37;
  // Largest key code table (and colour frame) the keyboard may announce.
  static constexpr int kMaxTableLength = 512;
  static constexpr int kMacroUnit = 128;

  DeviceInfo() = default;
  explicit DeviceInfo(const std::array<uint8_t, kLength>& block) : m_block(block) {}

  const std::array<uint8_t, kLength>& Bytes() const { return m_block; }
  std::array<uint8_t, kLength>& Bytes() { return m_block; }

  // N: matrix positions, the size of the key tables.
  int MatrixSize() const { return m_block[5]; }
  // 3·N: key code table, colour frame.
  int TableLength() const { return 3 * MatrixSize(); }
  // False when 3·N does not fit the 512-byte tables; nothing may then be read or sent by N.
  bool IsTableLengthValid() const { return TableLength() <= kMaxTableLength; }
  int MacroMemory() const { return kMacroUnit * m_block[6]; }
  int ScreenWidth() const { return m_block[31]; }
  int ScreenHeight() const { return m_block[32]; }
  // Added to the screen capacity figure.
  int CapacityAddend() const { return m_block[34]; }
  int FrameLimit() const { return m_block[35]; }
  // Imported screen pictures are transposed and flipped when set.
  bool IsScreenTransposed() const { return m_block[36] != 0; }

 private:
  std::array<uint8_t, kLength> m_block{};
};

}  // namespace keyboard

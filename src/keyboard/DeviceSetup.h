#pragma once
// What the keyboard tells about itself on connection: the information block,
// its key code table and LED index table, and the key maps derived from them.
#include <array>
#include <cstdint>

#include "keyboard/DeviceInfo.h"
#include "keyboard/KeyMaps.h"

class CommandLink;

namespace keyboard {

class DeviceSetup {
 public:
  // The information block announces tables larger than 512 bytes.
  static constexpr int kTableTooLarge = -3;

  using Table = std::array<uint8_t, DeviceInfo::kMaxTableLength>;

  // In one configuration bracket: information block (0x03), key code table
  // (0x07, 3·N bytes), LED index table (0x1B, N bytes); then the key maps.
  // Nothing while the link is closed (0). When 3·N exceeds 512 no table is
  // read, the maps are emptied and the bracket is closed (kTableTooLarge).
  // Otherwise the result of the first failing read, or 1; a failed read keeps
  // what that table held.
  int Read(CommandLink& link);
  // Information block only (0x03), for the uploads that re-read it; a failed read keeps the old block.
  int ReadInformation(CommandLink& link);

  const DeviceInfo& Info() const { return m_info; }
  DeviceInfo& Info() { return m_info; }
  const Table& KeyCodeTable() const { return m_keyCodes; }
  Table& KeyCodeTable() { return m_keyCodes; }
  const Table& LedIndexTable() const { return m_ledIndices; }
  Table& LedIndexTable() { return m_ledIndices; }
  const KeyMaps& Maps() const { return m_maps; }
  // Rebuilds the maps from the tables as they stand.
  void BuildMaps();

 private:
  DeviceInfo m_info;
  Table m_keyCodes{};
  Table m_ledIndices{};
  KeyMaps m_maps;
};

}  // namespace keyboard

/*
 * Reads the mouse's information block and its button table inside one configuration bracket. Read
 * sets the link's table length from the information block before reading the table, and SetTable
 * rebuilds the key-position map whenever the table changes.
 */
#include "devices/MouseSetup.h"

#include "device/CommandLink.h"

namespace devices {

int MouseSetup::ReadInformation(CommandLink& link) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  std::array<uint8_t, MouseInfo::kLength> block{};
  const int result = link.ReadDeviceInformation(block.data());
  // m_info changes only on a successful read.
  if (result == CommandLink::kSuccess) m_info = MouseInfo(block);
  return result;
}

void MouseSetup::SetTable(const std::vector<uint8_t>& table) {
  m_table = table;
  m_map = MouseButtonMap::Build(m_table, static_cast<int>(m_table.size() / 3));
}

int MouseSetup::Read(CommandLink& link) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  int result = link.BeginConfiguration();
  if (result != CommandLink::kSuccess) return result;
  result = ReadInformation(link);
  if (result == CommandLink::kSuccess) {
    // A table of no buttons or over 512 bytes clears the table and map and returns kTableRefused
    // after the bracket is closed.
    if (!m_info.IsTableValid()) {
      m_table.clear();
      m_map = EmptyMap();
      link.EndConfiguration();
      return kTableRefused;
    }
    link.SetTableLength(m_info.TableLength());
    std::vector<uint8_t> table(static_cast<size_t>(m_info.TableLength()));
    result = link.ReadKeyTable(table.data());
    if (result == CommandLink::kSuccess) SetTable(table);
  }
  if (result != CommandLink::kSuccess) {
    link.EndConfiguration();
    return result;
  }
  // On success the result is whatever closing the bracket returns.
  return link.EndConfiguration();
}

}  // namespace devices

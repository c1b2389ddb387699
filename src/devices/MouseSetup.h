#pragma once
// What the mouse tells about itself on connection: the information block, its
// button table and the position map built from that table.
#include <cstdint>
#include <vector>

#include "devices/MouseButtonMap.h"
#include "devices/MouseInfo.h"

class CommandLink;

namespace devices {

class MouseSetup {
 public:
  // The information block announces no button or a table a key-table command cannot carry.
  static constexpr int kTableRefused = -3;

  // In one configuration bracket: the information block (0x03), then the button
  // table (0x07, 3·N bytes) and the position map. Nothing while the link is
  // closed (0). A table that is refused is not read: the bracket is closed and
  // the map emptied (kTableRefused). Otherwise the result of the first failing command.
  int Read(CommandLink& link);
  // Information block only; a failed read keeps the old block.
  int ReadInformation(CommandLink& link);

  const MouseInfo& Info() const { return m_info; }
  const std::vector<uint8_t>& Table() const { return m_table; }
  const MouseButtonMap::Positions& Map() const { return m_map; }

  // For tests and for a block read elsewhere.
  void SetInformation(const MouseInfo& info) { m_info = info; }
  void SetTable(const std::vector<uint8_t>& table);

 private:
  MouseInfo m_info;
  std::vector<uint8_t> m_table;
  MouseButtonMap::Positions m_map = EmptyMap();
  static MouseButtonMap::Positions EmptyMap() {
    MouseButtonMap::Positions p;
    p.fill(MouseButtonMap::kNoButton);
    return p;
  }
};

}  // namespace devices

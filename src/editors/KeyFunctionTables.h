#pragma once
// The fixed code tables of the key assignment editor: one row per combo
// item, in item order. Written once here, beside the key name table.
#include <span>

#include "profiles/KeyCode.h"

namespace editors {

class KeyFunctionTables {
 public:
  static std::span<const profiles::KeyCode> MouseButtons();  // type 0x10
  static std::span<const profiles::KeyCode> Dpi();           // type 0x13
  static std::span<const profiles::KeyCode> Media();         // type 0x30, consumer usage low, high
  static std::span<const profiles::KeyCode> System();        // type 0x40
  static std::span<const profiles::KeyCode> Combinations();  // type 0x20 with right Ctrl
  // Item of the table whose code equals `code`; -1 when none.
  static int Find(std::span<const profiles::KeyCode> table, profiles::KeyCode code);
};

}  // namespace editors

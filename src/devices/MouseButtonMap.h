#pragma once
// Where the program's eleven mouse keys sit in the mouse's button table. The
// mouse is asked which button holds each key's factory function; back and
// forward, for one, sit in the other order on the mouse than in the program.
// The button table the mouse receives is its own table with each mapped key's
// assignment written at the key's button, macro indices renumbered to their
// upload order.
#include <array>
#include <cstdint>
#include <vector>

#include "editors/MacroNumbering.h"
#include "profiles/KeyCode.h"

namespace devices {

class MouseButtonMap {
 public:
  static constexpr int kKeys = 11;
  static constexpr uint8_t kNoButton = 0xAA;

  using Positions = std::array<uint8_t, kKeys>;

  // The factory function of each program key (left, right, middle, forward,
  // back, three DPI functions, layer key, 0x16 90 01, rapid fire).
  static const std::array<profiles::KeyCode, kKeys>& FactoryAssignments();

  // Every key starts with no button; key j then takes the first of the
  // `buttons` table entries (3 bytes each) equal to its factory function.
  static Positions Build(const std::vector<uint8_t>& table, int buttons);

  // Macro indices bound to mapped keys, distinct, in first-use order.
  static std::vector<int> ListMacros(const Positions& map, const std::vector<editors::KeyBinding>& keys,
                                     int macroCount);
  // The table to send: `table` (3·buttons bytes as read) with each mapped key's
  // code at its button. Empty when the table is not 3·buttons long or larger
  // than a key-table command carries.
  static std::vector<uint8_t> BuildPayload(const std::vector<uint8_t>& table, int buttons, const Positions& map,
                                           const std::vector<editors::KeyBinding>& keys, int macroCount);
};

}  // namespace devices

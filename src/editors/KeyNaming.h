#pragma once
// How a key code is named for the user: by the key name table, a keyboard
// key with modifiers by the names of its parts. Shared by the key map
// tooltips and the key assignment editor.
#include <QString>
#include <vector>

#include "profiles/KeyCode.h"

namespace editors {

class KeyNaming {
 public:
  // Language text ids naming the code, in the order they are joined with "+":
  // one table row when a row names the code; for a keyboard key (type 0x00 or
  // 0x20) without such a row, "close_text" when it is all zero, else every
  // modifier whose bit is set followed by the key of parameter 2. Empty when
  // nothing names the code.
  static std::vector<const char*> TextIds(profiles::KeyCode code);
  // The translated texts joined with "+"; the three bytes in hex when nothing names the code.
  static QString Name(profiles::KeyCode code);
};

}  // namespace editors

#pragma once
// How macro indices bound to keys become upload positions, and how the
// bindings follow when a macro leaves the list. Any device kind walks its
// keys in its own order and hands the walk here.
#include <vector>

#include "profiles/KeyCode.h"

namespace editors {

// One entry of a key assignment list: what the key does and its default.
struct KeyBinding {
  profiles::KeyCode current;
  profiles::KeyCode fallback;

  friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

class MacroNumbering {
 public:
  // Macro indices of the walk's codes (types 0x70 and 0x71, index below
  // macroCount), distinct, in first-met order: the upload order.
  static std::vector<int> ListMacros(const std::vector<profiles::KeyCode>& walk, int macroCount);
  // The code the device gets: a listed macro's index becomes its place in
  // `order`; a macro code beyond the list gives the fallback.
  static profiles::KeyCode ForDevice(const KeyBinding& key, const std::vector<int>& order, int macroCount);
  // After macro `removed` left the list: keys bound to it take their
  // default, keys bound to later macros move down by one. True when any key changed.
  static bool RemoveMacro(std::vector<KeyBinding>& keys, int removed);
};

}  // namespace editors

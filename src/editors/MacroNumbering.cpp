/*
 * Maps macro indices bound to keys onto device upload slots. ListMacros builds the upload order
 * from a walk of key codes, and ForDevice rewrites one binding's index to its slot in that order.
 * RemoveMacro renumbers stored bindings after a macro leaves the list. ForDevice expects the order
 * that ListMacros built from the same walk and macroCount.
 */
#include "editors/MacroNumbering.h"

#include <algorithm>

namespace editors {

std::vector<int> MacroNumbering::ListMacros(const std::vector<profiles::KeyCode>& walk, int macroCount) {
  std::vector<int> order;
  for (const profiles::KeyCode& code : walk) {
    // Codes at or beyond macroCount are left out here; ForDevice turns them into their fallback.
    if (!code.IsMacro() || code.param1 >= macroCount) continue;
    if (std::find(order.begin(), order.end(), code.param1) == order.end()) order.push_back(code.param1);
  }
  return order;
}

profiles::KeyCode MacroNumbering::ForDevice(const KeyBinding& key, const std::vector<int>& order, int macroCount) {
  profiles::KeyCode code = key.current;
  if (!code.IsMacro()) return code;
  if (code.param1 >= macroCount) return key.fallback;
  const auto it = std::find(order.begin(), order.end(), code.param1);
  // A listed macro missing from the order cannot be sent: the default is the safe code.
  if (it == order.end()) return key.fallback;
  // Example: with order {4, 1}, a code with param1 4 goes out as 0 and one with param1 1 goes out
  // as 1.
  code.param1 = static_cast<uint8_t>(it - order.begin());
  return code;
}

bool MacroNumbering::RemoveMacro(std::vector<KeyBinding>& keys, int removed) {
  bool changed = false;
  for (KeyBinding& key : keys) {
    if (!key.current.IsMacro()) continue;
    if (key.current.param1 == removed) {
      key.current = key.fallback;
      changed = true;
    } else if (key.current.param1 > removed) {
      --key.current.param1;
      changed = true;
    }
  }
  return changed;
}

}  // namespace editors

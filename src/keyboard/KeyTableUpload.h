#pragma once
// The key table the keyboard receives (command 0x09): its own table with each
// mapped key's assignment written at the key's matrix position, macro indices
// renumbered to their upload order.
#include <cstdint>
#include <vector>

#include "editors/MacroNumbering.h"
#include "keyboard/DeviceSetup.h"

class CommandLink;

namespace keyboard {

using editors::KeyBinding;

class KeyTableUpload {
 public:
  // Macro indices bound to keys (types 0x70 and 0x71, index below macroCount),
  // distinct, in the order the key walk first meets them: the upload order.
  static std::vector<int> ListMacros(const KeyMaps& maps, const std::vector<KeyBinding>& keys, int macroCount);

  // The first 3·N bytes of the keyboard's table with every mapped key's code
  // written at its position. A macro index below macroCount becomes its place in
  // ListMacros; a macro key bound beyond the list sends its default code.
  // Empty when 3·N does not fit the table.
  static std::vector<uint8_t> BuildPayload(const DeviceSetup& setup, const std::vector<KeyBinding>& keys,
                                           int macroCount);

  // Nothing while closed (0). Re-reads the information block, builds the
  // payload and sends it in a configuration bracket for the bank. When the
  // block announces more than 512 bytes nothing is sent (kTableTooLarge).
  // The result of the write.
  static int Upload(CommandLink& link, int bank, DeviceSetup& setup, const std::vector<KeyBinding>& keys,
                    int macroCount);
};

}  // namespace keyboard

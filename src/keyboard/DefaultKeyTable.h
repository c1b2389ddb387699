#pragma once
// The factory key code of every key index (the program's own key numbering,
// shared by the key map, the profile's key list and the colour arrays).
#include <array>

#include "profiles/KeyCode.h"

namespace keyboard {

class DefaultKeyTable {
 public:
  static constexpr int kSize = 170;
  // Key indices from here on have no key: 20 00 00.
  static constexpr int kFirstEmpty = 126;

  static const std::array<profiles::KeyCode, kSize>& Codes();
  // Out of range: 20 00 00.
  static profiles::KeyCode Code(int keyIndex);
};

}  // namespace keyboard

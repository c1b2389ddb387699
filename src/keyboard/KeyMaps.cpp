/*
 * Builds the key-to-matrix and key-to-LED maps by looking up each key index's factory code among
 * the keyboard's matrix entries. Build always starts from Clear, so keys without a match stay 255,
 * and both lookups return 255 for indices outside 0..169.
 */
#include "keyboard/KeyMaps.h"

#include <algorithm>
#include <cstddef>

#include "keyboard/DeviceInfo.h"

namespace keyboard {

void KeyMaps::Clear() {
  m_keyToMatrix.fill(kNone);
  m_keyToLed.fill(kNone);
}

void KeyMaps::Build(const uint8_t* keyCodes, const uint8_t* ledIndices, int n) {
  Clear();
  if (!keyCodes || !ledIndices) return;
  // 512/3 = 170 entries, so entry 3k+2 stays inside the 512-byte tables.
  n = std::clamp(n, 0, DeviceInfo::kMaxTableLength / 3);
  const auto& defaults = DefaultKeyTable::Codes();
  for (int j = 0; j < kSize; ++j) {
    const profiles::KeyCode code = defaults[static_cast<std::size_t>(j)];
    // Search costs up to 170·n comparisons.
    for (int k = 0; k < n; ++k) {
      const uint8_t* entry = keyCodes + 3 * k;
      if (entry[0] == code.type && entry[1] == code.param1 && entry[2] == code.param2) {
        m_keyToMatrix[static_cast<std::size_t>(j)] = static_cast<uint8_t>(k);
        // The LED byte is copied unchecked; it may be 255 or lie past the frame.
        m_keyToLed[static_cast<std::size_t>(j)] = ledIndices[k];
        break;
      }
    }
  }
}

uint8_t KeyMaps::MatrixOf(int keyIndex) const {
  return keyIndex < 0 || keyIndex >= kSize ? kNone : m_keyToMatrix[static_cast<std::size_t>(keyIndex)];
}

uint8_t KeyMaps::LedOf(int keyIndex) const {
  return keyIndex < 0 || keyIndex >= kSize ? kNone : m_keyToLed[static_cast<std::size_t>(keyIndex)];
}

}  // namespace keyboard

#pragma once
// KeyToMatrix and KeyToLed: for every key index, its matrix position in the
// keyboard's key tables and its LED slot in a colour frame (255 = none).
#include <array>
#include <cstdint>

#include "keyboard/DefaultKeyTable.h"

namespace keyboard {

class KeyMaps {
 public:
  static constexpr int kSize = DefaultKeyTable::kSize;
  static constexpr uint8_t kNone = 255;

  using Map = std::array<uint8_t, kSize>;

  KeyMaps() { Clear(); }

  // Every entry 255.
  void Clear();
  // Each key index takes the first of the n matrix positions holding its factory
  // code (three bytes per position in keyCodes); its LED slot is that position's
  // byte of ledIndices. n above 170 is cut to what the 512-byte tables hold.
  void Build(const uint8_t* keyCodes, const uint8_t* ledIndices, int n);

  const Map& KeyToMatrix() const { return m_keyToMatrix; }
  const Map& KeyToLed() const { return m_keyToLed; }
  uint8_t MatrixOf(int keyIndex) const;
  uint8_t LedOf(int keyIndex) const;

  friend bool operator==(const KeyMaps&, const KeyMaps&) = default;

 private:
  Map m_keyToMatrix{};
  Map m_keyToLed{};
};

}  // namespace keyboard

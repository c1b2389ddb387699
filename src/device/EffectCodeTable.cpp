/*
 * Maps light effect indexes to device codes and back, sending custom or out-of-table indexes as
 * effect 0's code.
 */
#include "device/EffectCodeTable.h"

#include <algorithm>

namespace device {

uint8_t EffectCodeTable::CodeOf(int index) const {
  if (m_codes.empty()) return 0;
  if (index < 0 || index >= m_builtIn || index >= static_cast<int>(m_codes.size())) index = 0;
  return static_cast<uint8_t>(m_codes[static_cast<size_t>(index)]);
}

int EffectCodeTable::IndexOf(uint8_t code, int current) const {
  // A custom index whose sent code (effect 0's) comes back from the device stays custom instead of
  // turning into index 0.
  if (current >= m_builtIn && code == CodeOf(current)) return current;
  const int n = std::min<int>(m_builtIn, static_cast<int>(m_codes.size()));
  for (int i = 0; i < n; ++i)
    if (m_codes[static_cast<size_t>(i)] == code) return i;
  return current;
}

}  // namespace device

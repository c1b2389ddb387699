/*
 * Reads and writes one entry of an LED colour list in its packed 32-bit form, rejecting indexes
 * outside the list instead of growing it.
 */
#include "device/LedColor.h"

#include <cstddef>

namespace device {

bool SetLedEntry(LedColorList& list, int index, uint32_t packed) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
  list[static_cast<size_t>(index)] = UnpackLedEntry(packed);
  return true;
}

uint32_t GetLedEntry(const LedColorList& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return 0;
  return PackLedEntry(list[static_cast<size_t>(index)]);
}

}  // namespace device

/*
 * Computes the size of the macro memory image and how far it overshoots a device's memory, and
 * builds the image with little-endian 16-bit fields.
 */
#include "editors/MacroBlob.h"

#include <cstddef>

namespace editors {

namespace {

void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

int64_t MacroBlob::TotalLength(const std::vector<Macro>& macros) {
  int64_t total = kHeaderSize;
  // Each macro adds a 2-byte offset slot, its 4-byte header and 4 bytes per event; two macros of 3
  // and 1 events give 16 + 18 + 10 = 44.
  for (const Macro& m : macros) total += 2 + kMacroHeaderSize + MacroEvent::kSize * static_cast<int64_t>(m.size());
  return total;
}

int MacroBlob::Overflow(int64_t totalLength, int memoryBytes) {
  if (totalLength <= memoryBytes) return 0;
  // For 44 bytes into 40, (4 >> 2) + 1 = 2; an overshoot of 1 to 3 bytes gives 1.
  return static_cast<int>((totalLength - memoryBytes) >> 2) + 1;
}

std::vector<uint8_t> MacroBlob::Build(const std::vector<Macro>& macros) {
  const int64_t total = TotalLength(macros);
  // Checked first so that every Put16 below holds its value without truncation.
  if (total > 0xFFFF) return {};
  // The buffer is zero-filled, which leaves the reserved header bytes and the reserved bytes of
  // each macro header at 0.
  std::vector<uint8_t> blob(static_cast<std::size_t>(total), 0);
  blob[0] = 0xAA;
  blob[1] = 0x55;
  Put16(blob, 2, static_cast<uint32_t>(total));
  Put16(blob, 4, static_cast<uint32_t>(macros.size()));
  // The first macro header follows the offset table; in the 44-byte example the offsets are 20 and
  // 36.
  std::size_t at = kHeaderSize + 2 * macros.size();
  for (std::size_t m = 0; m < macros.size(); ++m) {
    Put16(blob, kHeaderSize + 2 * m, static_cast<uint32_t>(at));
    Put16(blob, at, static_cast<uint32_t>(macros[m].size()));
    at += kMacroHeaderSize;
    for (const MacroEvent& e : macros[m]) {
      const auto packed = e.Pack();
      for (std::size_t b = 0; b < packed.size(); ++b) blob[at + b] = packed[b];
      at += MacroEvent::kSize;
    }
  }
  return blob;
}

}  // namespace editors

#pragma once
// The macro memory image (command 0x15): AA 55, total length, macro count,
// 10 reserved bytes, the offset of each macro's header, then per macro a
// 4-byte header (event count, 2 reserved) and its 4-byte events. Shared by
// every device kind that keeps macros; the devices send it.
#include <cstdint>
#include <vector>

#include "editors/MacroEvent.h"

namespace editors {

class MacroBlob {
 public:
  static constexpr int kHeaderSize = 16;
  static constexpr int kMacroHeaderSize = 4;
  static constexpr int kNoMemory = -1;

  using Macro = std::vector<MacroEvent>;

  // 16 + 6·M + 4·(all events).
  static int64_t TotalLength(const std::vector<Macro>& macros);
  // 0 when a blob of that length fits the memory; else the number of 4-byte
  // units too many, plus one.
  static int Overflow(int64_t totalLength, int memoryBytes);
  // The image, macros in upload order. Empty when it would not fit the 16-bit length field.
  static std::vector<uint8_t> Build(const std::vector<Macro>& macros);
};

}  // namespace editors

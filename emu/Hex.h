#pragma once
// Lower-case hexadecimal text for traces and the state file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class Hex {
 public:
  // "0a1b..." or, spaced, "0a 1b ...".
  static std::string Encode(const uint8_t* data, size_t length, bool spaced);
  // Accepts an even number of hexadecimal digits (either case); spaces are skipped.
  static bool Decode(const std::string& text, std::vector<uint8_t>& out);
};

}  // namespace emu

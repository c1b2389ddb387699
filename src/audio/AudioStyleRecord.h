#pragma once
// The four named music-rhythm styles: the current one and, per style, a name
// and a colour as three levels 0..9.
#include <array>
#include <cstdint>
#include <string>

namespace audio {

struct AudioStyleRecord {
  static constexpr int kStyles = 4;
  static constexpr int kMaxLevel = 9;

  uint8_t current = 0;
  std::array<std::string, kStyles> names;
  std::array<std::array<uint8_t, 3>, kStyles> colours{};  // red, green, blue

  bool operator==(const AudioStyleRecord&) const = default;
};

}  // namespace audio

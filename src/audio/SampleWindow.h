#pragma once
// The 1024 sample values analysed for each packet. A packet of at least 1024
// values is analysed from its start; a shorter one completes the newest 1024
// values captured (zeros before the first packet), so small fragments still
// give a full transform.
#include <array>
#include <cstddef>
#include <cstdint>

namespace audio {

class SampleWindow {
 public:
  static constexpr size_t kSize = 1024;

  // The values to analyse after this packet; valid until the next call.
  const int16_t* Take(const int16_t* samples, size_t count);
  void Clear() { m_window.fill(0); }

 private:
  std::array<int16_t, kSize> m_window{};
};

}  // namespace audio

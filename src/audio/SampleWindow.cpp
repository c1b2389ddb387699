#include "audio/SampleWindow.h"

#include <algorithm>
#include <cstring>

namespace audio {

const int16_t* SampleWindow::Take(const int16_t* samples, size_t count) {
  if (count >= kSize) {
    // The newest values stay for the short packets that may follow.
    std::memcpy(m_window.data(), samples + (count - kSize), kSize * sizeof(int16_t));
    return samples;
  }
  std::memmove(m_window.data(), m_window.data() + count, (kSize - count) * sizeof(int16_t));
  std::memcpy(m_window.data() + (kSize - count), samples, count * sizeof(int16_t));
  return m_window.data();
}

}  // namespace audio

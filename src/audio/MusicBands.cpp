/*
 * Process computes the flux once per spectrum. UpdateLevels then folds that flux into the band
 * levels of each kind that is present. A per-kind counter decides when that kind's hand-over is
 * due.
 */
#include "audio/MusicBands.h"

#include <algorithm>
#include <cstdlib>

#include "audio/SpectrumFft.h"

namespace audio {

template <size_t N>
void MusicBands::UpdateLevels(std::array<uint32_t, N>& levels, std::array<int32_t, kBins>& out) const {
  for (size_t b = 0; b < N; ++b) {
    uint32_t sum = levels[b];
    for (int i = 0; i < kBinsPerBand; ++i) sum += static_cast<uint32_t>(m_flux[b * kBinStride + i]);
    // Band b sums bins 5b..5b+3 with its old level and divides by 4: an old level of 8 with flux
    // 10, 20, 30, 40 gives (8 + 100) / 4 = 27. Only the first N entries of the output are written.
    levels[b] = sum / 4;
    out[b] = static_cast<int32_t>(levels[b]);
  }
}

MusicBands::Result MusicBands::Process(const int32_t* current, bool keyboardPresent, bool mousePresent) {
  ++m_keyboardCounter;
  ++m_mouseCounter;
  for (int k = 0; k < kBins; ++k) {
    const int32_t v = std::clamp(current[k], 0, SpectrumFft::kMaxMagnitude);
    m_flux[k] = std::abs(v - m_previous[k]);
    m_previous[k] = v;
  }
  Result r;
  if (keyboardPresent) {
    UpdateLevels(m_keyboard, m_keyboardOut);
    // The counter keeps running while the kind is absent, so a kind that reappears after three or
    // more spectra is due at once.
    if (m_keyboardCounter >= kHandOverEvery) {
      r.keyboard = true;
      m_keyboardCounter = 0;
    }
  }
  if (mousePresent) {
    UpdateLevels(m_mouse, m_mouseOut);
    if (m_mouseCounter >= kHandOverEvery) {
      r.mouse = true;
      m_mouseCounter = 0;
    }
  }
  return r;
}

void MusicBands::Reset() { *this = MusicBands(); }

}  // namespace audio

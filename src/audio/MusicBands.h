#pragma once
// The band levels made from each spectrum: the flux against the previous
// spectrum, summed over four bins per band and smoothed with the old level
// (keyboard 25 bands from bins 0..123, mouse 10 from bins 0..48). Every
// spectrum counts; a kind gets a fresh set of levels every third spectrum.
//
// Sound rules over the plain computation: spectrum values are magnitudes
// and are clamped to 0..8192 first (the block may come from another
// program); the bands of a kind are updated once per spectrum however many
// of its interfaces are present; each hand-over block holds only its own
// kind's levels, the rest zero.
#include <array>
#include <cstddef>
#include <cstdint>

namespace audio {

class MusicBands {
 public:
  static constexpr int kBins = 500;
  static constexpr int kKeyboardBands = 25;
  static constexpr int kMouseBands = 10;
  static constexpr int kBinsPerBand = 4;  // of the five bins a band spans
  static constexpr int kBinStride = 5;
  static constexpr unsigned kHandOverEvery = 3;

  struct Result {
    bool keyboard = false;  // KeyboardHandOver() is due now
    bool mouse = false;
  };

  // One spectrum (kBins values). The kinds present are those with a
  // connected device; a kind absent keeps its levels and its counter runs on.
  Result Process(const int32_t* current, bool keyboardPresent, bool mousePresent);
  void Reset();

  const std::array<int32_t, kBins>& KeyboardHandOver() const { return m_keyboardOut; }
  const std::array<int32_t, kBins>& MouseHandOver() const { return m_mouseOut; }
  const std::array<uint32_t, kKeyboardBands>& KeyboardLevels() const { return m_keyboard; }
  const std::array<uint32_t, kMouseBands>& MouseLevels() const { return m_mouse; }
  const std::array<int32_t, kBins>& Previous() const { return m_previous; }

 private:
  template <std::size_t N>
  void UpdateLevels(std::array<uint32_t, N>& levels, std::array<int32_t, kBins>& out) const;

  std::array<int32_t, kBins> m_previous{};
  std::array<int32_t, kBins> m_flux{};
  std::array<uint32_t, kKeyboardBands> m_keyboard{};
  std::array<uint32_t, kMouseBands> m_mouse{};
  std::array<int32_t, kBins> m_keyboardOut{};
  std::array<int32_t, kBins> m_mouseOut{};
  unsigned m_keyboardCounter = 0;
  unsigned m_mouseCounter = 0;
};

}  // namespace audio

#pragma once
// The 1024-point radix-2 decimation-in-time FFT of the music analysis and the
// 500-bin magnitude spectrum made from it. The bit-reversal order and the
// twiddle factors are computed once, with the analysis' own angle constant
// and rotation recurrence, so a transform allocates nothing.
#include <complex>
#include <cstddef>
#include <cstdint>

namespace audio {

class SpectrumFft {
 public:
  static constexpr int kSize = 1024;
  static constexpr int kBins = 500;
  static constexpr int32_t kMaxMagnitude = 8192;
  // The circle constant of the analysis (slightly below 2π).
  static constexpr double kTwoPi = 6.2831852;

  // out := FFT(in); both hold kSize values and must not overlap.
  static void Transform(const std::complex<double>* in, std::complex<double>* out);
  // Bins 1..kBins-1 of a transform: trunc(sqrt(|X|² / kSize)), at most
  // kMaxMagnitude; bin 0 is 0.
  static void Magnitudes(const std::complex<double>* transformed, int32_t* spectrum);
  // The whole analysis of kSize samples (taken as real values, unwindowed);
  // `work` holds 2 × kSize values.
  static void Analyse(const int16_t* samples, std::complex<double>* work, int32_t* spectrum);
};

}  // namespace audio

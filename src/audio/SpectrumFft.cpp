/*
 * Builds the bit-reversal and twiddle tables once, on first use, and shares them across all
 * transforms. Transform scatters the input into bit-reversed order, then runs butterflies over
 * spans 2, 4, …, kSize in place in out. Analyse turns the samples into complex values, transforms
 * them, and reduces the result to magnitudes.
 */
#include "audio/SpectrumFft.h"

#include <array>
#include <cmath>

namespace audio {

namespace {

struct Tables {
  std::array<uint16_t, SpectrumFft::kSize> reversed{};
  // The twiddles of the span with half-span h start at index h - 1.
  std::array<std::complex<double>, SpectrumFft::kSize - 1> twiddle{};

  Tables() {
    // log2 of the size: the position of its lowest set bit.
    int bits = 0;
    while (((SpectrumFft::kSize >> bits) & 1) == 0) ++bits;
    for (int i = 0; i < SpectrumFft::kSize; ++i) {
      int r = 0;
      for (int b = 0; b < bits; ++b)
        if (i & (1 << b)) r |= 1 << (bits - 1 - b);
      reversed[i] = static_cast<uint16_t>(r);
    }
    // Half-spans 1, 2, …, 512 fill indices 0, 1–2, …, 511–1022, which is exactly kSize − 1
    // entries.
    for (int span = 2; span <= SpectrumFft::kSize; span *= 2) {
      const int half = span / 2;
      const double theta = SpectrumFft::kTwoPi / span;
      const double s1 = std::sin(theta / 2);
      const double s2 = std::sin(theta);
      double wr = 1.0, wi = 0.0;
      for (int j = 0; j < half; ++j) {
        twiddle[half - 1 + j] = {wr, wi};
        // Each step rotates (wr, wi) by theta, using cos θ = 1 − 2 sin²(θ/2), so that entry j
        // holds the angle j·theta.
        const double nr = wr - (2 * s1 * s1 * wr + s2 * wi);
        const double ni = wi - (2 * s1 * s1 * wi - s2 * wr);
        wr = nr;
        wi = ni;
      }
    }
  }
};

const Tables& GetTables() {
  // The local static is built on the first call, and C++ makes that first initialisation
  // thread-safe.
  static const Tables tables;
  return tables;
}

}  // namespace

void SpectrumFft::Transform(const std::complex<double>* in, std::complex<double>* out) {
  const Tables& t = GetTables();
  for (int i = 0; i < kSize; ++i) out[t.reversed[i]] = in[i];
  for (int span = 2; span <= kSize; span *= 2) {
    const int half = span / 2;
    const std::complex<double>* w = &t.twiddle[half - 1];
    for (int group = 0; group < kSize; group += span) {
      for (int j = 0; j < half; ++j) {
        const int k = group + j;
        const std::complex<double> x = out[k + half];
        // Written out: std::complex's operator* also handles infinities, which costs here.
        const std::complex<double> tw(w[j].real() * x.real() - w[j].imag() * x.imag(),
                                      w[j].real() * x.imag() + w[j].imag() * x.real());
        // The butterfly: the lower half gets a − w·b and the upper half gets a + w·b.
        out[k + half] = out[k] - tw;
        out[k] += tw;
      }
    }
  }
}

void SpectrumFft::Magnitudes(const std::complex<double>* transformed, int32_t* spectrum) {
  // The constant component is never reported.
  spectrum[0] = 0;
  for (int k = 1; k < kBins; ++k) {
    const double re = transformed[k].real();
    const double im = transformed[k].imag();
    // For example, |X|² = 102400 gives sqrt(100) = 10.
    const double v = std::sqrt((re * re + im * im) / kSize);
    spectrum[k] = v >= kMaxMagnitude ? kMaxMagnitude : static_cast<int32_t>(v);
  }
}

void SpectrumFft::Analyse(const int16_t* samples, std::complex<double>* work, int32_t* spectrum) {
  std::complex<double>* in = work;
  // The input and output halves of work are disjoint, as Transform requires.
  std::complex<double>* out = work + kSize;
  for (int i = 0; i < kSize; ++i) in[i] = {static_cast<double>(samples[i]), 0.0};
  Transform(in, out);
  Magnitudes(out, spectrum);
}

}  // namespace audio

// The transform against a direct DFT of the same sign convention, and the
// magnitude rule, on a table of signals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "audio/SpectrumFft.h"

using audio::SpectrumFft;
using cd = std::complex<double>;

namespace {

// N is the transform length. The direct DFT below uses the positive exponent, so it matches the
// transform's sign.
constexpr int N = SpectrumFft::kSize;
const double kPi2 = 2 * std::acos(-1.0);

// X[k] = sum x[n] e^{+2πi nk/N}: the transform turns its twiddles forward.
std::vector<cd> DirectDft(const std::vector<cd>& x) {
  std::vector<cd> out(N);
  for (int k = 0; k < N; ++k) {
    cd sum = 0;
    // n·k is reduced mod N before scaling, so the reference's angles stay in [0, 2π) and its own
    // rounding stays small. The product is taken as long.
    for (int n = 0; n < N; ++n) sum += x[n] * std::polar(1.0, kPi2 * ((static_cast<long>(n) * k) % N) / N);
    out[k] = sum;
  }
  return out;
}

struct Signal {
  const char* name;
  std::function<cd(int n)> value;
};

// gtest calls this to print a parameter, so failures show the signal's name.
void PrintTo(const Signal& s, std::ostream* os) { *os << s.name; }

std::vector<cd> Make(const Signal& s) {
  std::vector<cd> x(N);
  for (int n = 0; n < N; ++n) x[n] = s.value(n);
  return x;
}

class FftAgainstDft : public ::testing::TestWithParam<Signal> {};

TEST_P(FftAgainstDft, MatchesDirectTransform) {
  const std::vector<cd> x = Make(GetParam());
  std::vector<cd> out(N);
  SpectrumFft::Transform(x.data(), out.data());
  const std::vector<cd> ref = DirectDft(x);
  double scale = 0;
  // The sum of |x| bounds every |X[k]|, so the tolerance grows with the signal. For the dc case,
  // 32767·N.
  for (const cd& v : x) scale += std::abs(v);
  // The analysis' circle constant is 3e-8 short of 2π; that is the only allowed drift.
  const double tolerance = 1e-6 * scale + 1e-9;
  for (int k = 0; k < N; ++k) {
    ASSERT_NEAR(out[k].real(), ref[k].real(), tolerance) << GetParam().name << " bin " << k;
    ASSERT_NEAR(out[k].imag(), ref[k].imag(), tolerance) << GetParam().name << " bin " << k;
  }
}

// A fixed seed gives the noise case the same samples on every run. Make draws them in order of n.
std::mt19937 g_rng(12345);

INSTANTIATE_TEST_SUITE_P(
    Signals, FftAgainstDft,
    ::testing::Values(Signal{"impulse_at_0", [](int n) { return cd(n == 0 ? 1000.0 : 0.0); }},
                      Signal{"impulse_at_37", [](int n) { return cd(n == 37 ? -500.0 : 0.0); }},
                      Signal{"dc", [](int) { return cd(32767.0); }},
                      Signal{"nyquist", [](int n) { return cd(n % 2 ? -20000.0 : 20000.0); }},
                      Signal{"cosine_bin_3", [](int n) { return cd(10000 * std::cos(kPi2 * 3 * n / N)); }},
                      Signal{"sine_bin_211", [](int n) { return cd(8000 * std::sin(kPi2 * 211 * n / N)); }},
                      Signal{"two_tones",
                             [](int n) {
                               return cd(3000 * std::cos(kPi2 * 17 * n / N) + 900 * std::sin(kPi2 * 400 * n / N + 1));
                             }},
                      Signal{"complex_chirp", [](int n) { return std::polar(700.0, 0.002 * n * n); }},
                      Signal{"noise",
                             [](int) {
                               return cd(std::uniform_int_distribution<int>(-32768, 32767)(g_rng),
                                         std::uniform_int_distribution<int>(-300, 300)(g_rng));
                             }}),
    [](const ::testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

// Each case expects |X|/32 truncated and capped at 8192. For example, (96, 128) has magnitude 160
// and gives 5.
TEST(SpectrumMagnitudes, TruncatesScalesAndCaps) {
  struct Case {
    cd bin;
    int32_t expected;
  } const cases[] = {
      {{0, 0}, 0},
      {{32, 0}, 1},     // sqrt(32² / 1024) = 1
      {{31.99, 0}, 0},  // truncated, not rounded
      {{-320, 0}, 10},  // magnitude, not the signed value
      {{0, 3 * 32}, 3},
      {{3 * 32, 4 * 32}, 5},
      {{8191 * 32.0, 0}, 8191},
      {{8192 * 32.0 - 1, 0}, 8191},
      {{8192 * 32.0, 0}, 8192},
      {{1e12, 1e12}, 8192},  // capped at exactly 8192
  };
  for (const Case& c : cases) {
    // Every other bin holds a large value, so bin 5's result must come from bin 5 alone. The
    // spectrum is prefilled with -1 to show what Magnitudes writes.
    std::vector<cd> transformed(N, cd(1e6, 1e6));
    transformed[5] = c.bin;
    std::vector<int32_t> spectrum(SpectrumFft::kBins, -1);
    SpectrumFft::Magnitudes(transformed.data(), spectrum.data());
    EXPECT_EQ(spectrum[5], c.expected) << c.bin;
    EXPECT_EQ(spectrum[0], 0) << "bin 0 is never filled";
  }
}

TEST(SpectrumAnalyse, ToneLandsInItsBinAndFullScaleCaps) {
  // Analyse takes the caller's buffers: 2N complex values of work space and kBins outputs.
  std::vector<cd> work(2 * N);
  std::vector<int32_t> spectrum(SpectrumFft::kBins);
  std::vector<int16_t> samples(N);
  // A quiet tone in bin 40: its bin stands far above the others.
  for (int n = 0; n < N; ++n) samples[n] = static_cast<int16_t>(std::lround(200 * std::sin(kPi2 * 40 * n / N)));
  SpectrumFft::Analyse(samples.data(), work.data(), spectrum.data());
  int peak = 1;
  for (int k = 1; k < SpectrumFft::kBins; ++k)
    if (spectrum[k] > spectrum[peak]) peak = k;
  EXPECT_EQ(peak, 40);
  // A sine of amplitude 200 in bin 40 gives |X| = 200·1024/2 = 102400, and 102400/32 = 3200. The
  // ±2 allows for the samples being rounded to integers.
  EXPECT_NEAR(spectrum[40], 200 * 512 / 32, 2);  // |X| = A·N/2, over sqrt(N)
  // A full-scale square wave saturates its fundamental at exactly 8192.
  for (int n = 0; n < N; ++n) samples[n] = (n / 8) % 2 ? -32768 : 32767;
  SpectrumFft::Analyse(samples.data(), work.data(), spectrum.data());
  EXPECT_EQ(spectrum[64], 8192);
  // Silence is all zero.
  std::fill(samples.begin(), samples.end(), 0);
  SpectrumFft::Analyse(samples.data(), work.data(), spectrum.data());
  for (int k = 0; k < SpectrumFft::kBins; ++k) ASSERT_EQ(spectrum[k], 0);
}

}  // namespace

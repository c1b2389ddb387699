// The per-packet cost of the music analysis on the UI thread: the 1024-point
// transform, the 500-bin spectrum and the band levels (target: under 50 µs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "audio/MusicBands.h"
#include "audio/SampleWindow.h"
#include "audio/SpectrumFft.h"

namespace {

std::vector<int16_t> Music(size_t n, size_t offset) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + offset);
    v[i] = static_cast<int16_t>(4000 * std::sin(t * 0.05) + 2500 * std::sin(t * 0.31) + 800 * std::sin(t * 1.7));
  }
  return v;
}

void BM_TransformOnly(benchmark::State& state) {
  std::vector<std::complex<double>> in(audio::SpectrumFft::kSize), out(audio::SpectrumFft::kSize);
  const auto s = Music(audio::SpectrumFft::kSize, 0);
  for (size_t i = 0; i < in.size(); ++i) in[i] = s[i];
  for (auto _ : state) {
    audio::SpectrumFft::Transform(in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TransformOnly);

// One 10 ms packet of 48 kHz stereo (960 values): window, transform, spectrum, bands.
void BM_PacketToBands(benchmark::State& state) {
  std::vector<std::vector<int16_t>> packets;
  for (size_t p = 0; p < 16; ++p) packets.push_back(Music(960, p * 960));
  audio::SampleWindow window;
  audio::MusicBands bands;
  std::vector<std::complex<double>> work(2 * audio::SpectrumFft::kSize);
  std::vector<int32_t> spectrum(audio::SpectrumFft::kBins);
  size_t p = 0;
  for (auto _ : state) {
    const auto& packet = packets[p++ % packets.size()];
    audio::SpectrumFft::Analyse(window.Take(packet.data(), packet.size()), work.data(), spectrum.data());
    benchmark::DoNotOptimize(bands.Process(spectrum.data(), true, true));
  }
}
BENCHMARK(BM_PacketToBands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

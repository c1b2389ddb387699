#pragma once
// The capture manager: runs a capture backend, moves its packets to the UI
// thread through a bounded queue (the capture thread never waits on the UI
// thread), and there turns each packet into a 500-bin spectrum handed to the
// spectrum sink. One instance serves the program; tests make their own with
// a buffer-fed backend.
#include <atomic>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/PacketQueue.h"
#include "audio/SampleWindow.h"
#include "audio/SpectrumFft.h"
#include "platform/audio/AudioCapture.h"

namespace audio {

class CAudioManager {
 public:
  static constexpr size_t kQueuePackets = 16;

  using BackendFactory = std::function<std::unique_ptr<platform::AudioCapture>()>;
  // Runs a call on the UI thread, later.
  using Poster = std::function<void(std::function<void()>)>;
  // Receives each spectrum (SpectrumFft::kBins values) on the UI thread.
  using SpectrumSink = std::function<void(const int32_t* spectrum, int count)>;

  struct Stats {
    bool running = false;
    std::string device;
    platform::AudioFormat format;
    uint64_t packets = 0;  // analysed
    uint64_t dropped = 0;  // gave way in the queue
    int peakBin = 0;       // of the last spectrum
    int32_t peakValue = 0;
  };

  // The program's manager, on the sound server, posting through the UI thread's messenger.
  static CAudioManager& Instance();

  CAudioManager(BackendFactory factory, Poster poster);
  ~CAudioManager();
  CAudioManager(const CAudioManager&) = delete;
  CAudioManager& operator=(const CAudioManager&) = delete;

  // Starts capture unless it runs; false when the backend cannot start.
  bool Start();
  // Stops and joins the backend; packets not analysed yet are dropped.
  void Stop();
  bool IsRunning() const;
  void SetSpectrumSink(SpectrumSink sink);

  // Capture events.
  void OnCaptureStart(int /*periodMs*/) {}
  void OnCaptureStop() {}
  void OnCaptureFormat(const platform::AudioFormat& format);
  // UI thread: one packet's spectrum analysis and hand-over.
  void OnCatpureData(const int16_t* samples, size_t count);
  // The backend gave up: capture starts again.
  void OnCaptureError() { Start(); }

  // UI thread: analyses every packet waiting in the queue.
  void Drain();
  Stats GetStats() const;
  const int32_t* LastSpectrum() const { return m_lastSpectrum.data(); }

 private:
  void OnCapturedPacket(const int16_t* samples, size_t count);

  BackendFactory m_factory;
  Poster m_poster;
  std::unique_ptr<platform::AudioCapture> m_backend;
  PacketQueue m_queue{kQueuePackets};
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);

  // UI thread only.
  SpectrumSink m_sink;
  SampleWindow m_window;
  std::vector<int16_t> m_packet;
  std::vector<std::complex<double>> m_work;
  std::vector<int32_t> m_spectrum;
  std::vector<int32_t> m_lastSpectrum;
  uint64_t m_packets = 0;
  int m_peakBin = 0;
  int32_t m_peakValue = 0;
  int m_seenFormat = 0;

  mutable std::mutex m_formatMutex;
  platform::AudioFormat m_format;
  std::atomic<int> m_formatGeneration{0};
};

}  // namespace audio

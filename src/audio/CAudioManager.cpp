/*
 * Bridges a capture backend, whose callbacks run on the capture thread, to spectrum analysis on
 * the UI thread. Captured packets go into m_queue, and a posted call runs Drain, which analyses
 * each packet and hands its spectrum to the sink. Format changes are published under m_formatMutex
 * together with a generation counter. The UI side compares that counter to know when to restart
 * its sample window.
 */
#include "audio/CAudioManager.h"

#include <algorithm>

#include "platform/audio/PulseCapture.h"
#include "ui/Messenger.h"

namespace audio {

CAudioManager& CAudioManager::Instance() {
  static CAudioManager manager([] { return std::make_unique<platform::PulseCapture>(); },
                               [](std::function<void()> fn) { ui::Messenger::RunOnUiThread(std::move(fn)); });
  return manager;
}

CAudioManager::CAudioManager(BackendFactory factory, Poster poster)
    : m_factory(std::move(factory)),
      m_poster(std::move(poster)),
      m_work(2 * SpectrumFft::kSize),
      m_spectrum(SpectrumFft::kBins),
      m_lastSpectrum(SpectrumFft::kBins) {
  // Reserved up front for the packets that Drain pops into it.
  m_packet.reserve(PacketQueue::kReservedSamples);
}

CAudioManager::~CAudioManager() { Stop(); }

bool CAudioManager::Start() {
  // A backend that is still running is kept; one that has stopped is replaced by a new one from
  // the factory.
  if (m_backend && m_backend->IsRunning()) return true;
  if (!m_factory) return false;
  m_backend = m_factory();
  if (!m_backend) return false;
  platform::AudioCapture::Handlers handlers;
  // Both handlers capture this, so the backend must be stopped before the manager goes away; the
  // destructor's Stop does that.
  handlers.format = [this](const platform::AudioFormat& f) { OnCaptureFormat(f); };
  handlers.data = [this](const int16_t* s, size_t n) { OnCapturedPacket(s, n); };
  if (!m_backend->Start(std::move(handlers))) {
    m_backend.reset();
    return false;
  }
  return true;
}

void CAudioManager::Stop() {
  if (m_backend) {
    m_backend->Stop();
    m_backend.reset();
  }
  // The queue is cleared only after the backend has stopped, so no packet from the old session is
  // analysed later.
  m_queue.Clear();
}

bool CAudioManager::IsRunning() const { return m_backend && m_backend->IsRunning(); }

void CAudioManager::SetSpectrumSink(SpectrumSink sink) { m_sink = std::move(sink); }

void CAudioManager::OnCaptureFormat(const platform::AudioFormat& format) {
  std::lock_guard lock(m_formatMutex);
  m_format = format;
  // The increment tells OnCatpureData, on the UI thread, that the samples that follow come in a
  // new format.
  ++m_formatGeneration;
}

void CAudioManager::OnCapturedPacket(const int16_t* samples, size_t count) {
  // Capture thread: a copy into the queue, and a wake-up when the UI thread had nothing to do.
  if (!m_queue.Push(samples, count) || !m_poster) return;
  // The weak pointer expires with m_alive when the manager is destroyed, so a posted call that
  // runs after that does nothing.
  std::weak_ptr<int> alive = m_alive;
  m_poster([this, alive] {
    if (alive.lock()) Drain();
  });
}

void CAudioManager::Drain() {
  while (m_queue.Pop(m_packet)) {
    if (m_packet.empty()) continue;
    OnCatpureData(m_packet.data(), m_packet.size());
  }
}

void CAudioManager::OnCatpureData(const int16_t* samples, size_t count) {
  const int generation = m_formatGeneration.load();
  // Comparing generations, not formats, detects every change, including a switch back to the same
  // format.
  if (generation != m_seenFormat) {
    // Another device: its samples do not continue the old ones.
    m_seenFormat = generation;
    m_window.Clear();
  }
  const int16_t* values = m_window.Take(samples, count);
  SpectrumFft::Analyse(values, m_work.data(), m_spectrum.data());
  ++m_packets;
  // The search starts at bin 1, leaving out bin 0; with 500 bins the range is never empty.
  const auto peak = std::max_element(m_spectrum.begin() + 1, m_spectrum.end());
  m_peakBin = static_cast<int>(peak - m_spectrum.begin());
  m_peakValue = *peak;
  // The copy is taken before the sink runs, so LastSpectrum still holds this spectrum after
  // m_spectrum is zeroed.
  std::copy(m_spectrum.begin(), m_spectrum.end(), m_lastSpectrum.begin());
  if (m_sink) {
    m_sink(m_spectrum.data(), SpectrumFft::kBins);
    std::fill(m_spectrum.begin(), m_spectrum.end(), 0);
  }
}

CAudioManager::Stats CAudioManager::GetStats() const {
  Stats s;
  s.running = IsRunning();
  s.device = m_backend ? m_backend->DeviceName() : std::string();
  {
    // Only the format needs the lock; the other fields are written on the UI thread.
    std::lock_guard lock(m_formatMutex);
    s.format = m_format;
  }
  s.packets = m_packets;
  s.dropped = m_queue.Dropped();
  s.peakBin = m_peakBin;
  s.peakValue = m_peakValue;
  return s;
}

}  // namespace audio

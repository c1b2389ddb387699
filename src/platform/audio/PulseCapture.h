#pragma once
// Loopback capture through a PulseAudio (or PipeWire pulse) server: records
// the monitor of the default sink as S16LE at the sink's rate and channels
// in ~10 ms fragments, on libpulse's threaded main loop. It follows a change
// or removal of the default sink, and when the server is absent or goes
// away it retries with a back-off of 250 ms doubling to 2 s, logging once
// per outage.
#include <cstdint>
#include <mutex>
#include <string>

#include <pulse/pulseaudio.h>

#include "platform/audio/AudioCapture.h"

namespace platform {

class PulseCapture : public AudioCapture {
 public:
  static constexpr int kFirstRetryMs = 250;
  static constexpr int kLongestRetryMs = 2000;
  static constexpr int kFragmentMs = 10;

  PulseCapture() = default;
  ~PulseCapture() override;
  PulseCapture(const PulseCapture&) = delete;
  PulseCapture& operator=(const PulseCapture&) = delete;

  bool Start(Handlers handlers) override;
  void Stop() override;
  bool IsRunning() const override;
  std::string DeviceName() const override;

  // The wait before the next attempt after `current` (the back-off rule).
  static int NextRetryMs(int current);

 private:
  static void OnContextState(pa_context* c, void* self);
  static void OnSubscription(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* self);
  static void OnServerInfo(pa_context* c, const pa_server_info* info, void* self);
  static void OnSinkInfo(pa_context* c, const pa_sink_info* info, int eol, void* self);
  static void OnStreamState(pa_stream* s, void* self);
  static void OnStreamRead(pa_stream* s, size_t bytes, void* self);
  static void OnRetry(pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);

  // All of these run with the main loop locked (or on its thread).
  void Connect();
  void DropContext();
  void DropStream();
  void ScheduleRetry(int delayMs);
  void ServerLost(const char* why);
  void QueryDefaultSink();
  void OpenStream(const pa_sink_info& sink);
  void SetDeviceName(const std::string& name);

  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
  pa_stream* m_stream = nullptr;
  pa_time_event* m_retry = nullptr;
  Handlers m_handlers;
  std::string m_wantedSink;    // default sink whose details were asked for
  std::string m_recordedSink;  // sink whose monitor the stream records
  uint32_t m_recordedIndex = PA_INVALID_INDEX;
  int m_backoffMs = kFirstRetryMs;
  bool m_outageLogged = false;
  bool m_stopping = false;

  mutable std::mutex m_nameMutex;
  std::string m_deviceName;
};

}  // namespace platform

/*
 * Drives libpulse's threaded main loop as a chain of callbacks: Connect makes a context; on READY
 * it subscribes to server and sink events and asks for server info; that answer names the default
 * sink, whose sink info opens a record stream on its monitor; each read passes packets with any
 * non-zero sample to the data handler. A lost context goes through ServerLost, which drops
 * everything and arms one reusable timer with a growing delay; OnRetry then reconnects or asks
 * again for the default sink. Stop sets m_stopping under the loop lock so that any callback
 * running during teardown returns early.
 */
#include "platform/audio/PulseCapture.h"

#include <algorithm>

#include <QString>

#include "platform/audio/AudioLog.h"

namespace platform {

namespace {
// A null context gives a fixed text instead of a call on no context.
const char* ContextError(pa_context* c) { return c ? pa_strerror(pa_context_errno(c)) : "no context"; }
}  // namespace

PulseCapture::~PulseCapture() { Stop(); }

int PulseCapture::NextRetryMs(int current) {
  // Doubling with a floor and a cap: 250 gives 500, then 1000, then 2000, then 2000 again; 0 gives
  // 250.
  return std::min(std::max(current, kFirstRetryMs / 2) * 2, kLongestRetryMs);
}

bool PulseCapture::Start(Handlers handlers) {
  if (m_loop) return false;
  m_loop = pa_threaded_mainloop_new();
  if (!m_loop) return false;
  m_handlers = std::move(handlers);
  m_stopping = false;
  m_backoffMs = kFirstRetryMs;
  m_outageLogged = false;
  // The first connect happens before the loop thread exists; if it fails here, the retry timer is
  // already armed.
  pa_threaded_mainloop_lock(m_loop);
  Connect();
  pa_threaded_mainloop_unlock(m_loop);
  // If the thread cannot start, whatever Connect made is torn down and the loop is freed.
  if (pa_threaded_mainloop_start(m_loop) < 0) {
    pa_threaded_mainloop_lock(m_loop);
    m_stopping = true;
    DropStream();
    DropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    return false;
  }
  return true;
}

void PulseCapture::Stop() {
  if (!m_loop) return;
  pa_threaded_mainloop_lock(m_loop);
  // Set first, so that a callback running during the teardown returns at once.
  m_stopping = true;
  DropStream();
  if (m_retry) {
    // The retry timer belongs to the loop's API, so it must go before the loop is freed.
    pa_threaded_mainloop_get_api(m_loop)->time_free(m_retry);
    m_retry = nullptr;
  }
  DropContext();
  // Stopping waits for the loop's thread, so the lock must be released first.
  pa_threaded_mainloop_unlock(m_loop);
  // Ends the loop's thread and joins it: nothing of ours waits on the server.
  pa_threaded_mainloop_stop(m_loop);
  pa_threaded_mainloop_free(m_loop);
  m_loop = nullptr;
  SetDeviceName({});
}

bool PulseCapture::IsRunning() const { return m_loop != nullptr; }

std::string PulseCapture::DeviceName() const {
  // m_nameMutex lets other threads read the name while the loop thread changes it.
  std::lock_guard lock(m_nameMutex);
  return m_deviceName;
}

void PulseCapture::SetDeviceName(const std::string& name) {
  std::lock_guard lock(m_nameMutex);
  m_deviceName = name;
}

void PulseCapture::Connect() {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
  m_context = pa_context_new(api, "corvane");
  if (!m_context) {
    ServerLost("cannot create a context");
    return;
  }
  // Both callbacks receive this object as their userdata; DropContext detaches them before the
  // context is released.
  pa_context_set_state_callback(m_context, &PulseCapture::OnContextState, this);
  pa_context_set_subscribe_callback(m_context, &PulseCapture::OnSubscription, this);
  // The server named by the environment (PULSE_SERVER) or the user's; never one spawned for us.
  if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) ServerLost(ContextError(m_context));
}

void PulseCapture::DropContext() {
  if (!m_context) return;
  // The callbacks are cleared first, so disconnecting does not call back into this object.
  pa_context_set_state_callback(m_context, nullptr, nullptr);
  pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
  pa_context_disconnect(m_context);
  pa_context_unref(m_context);
  m_context = nullptr;
}

void PulseCapture::DropStream() {
  // The recorded-sink fields are cleared even when there is no stream, so later subscription and
  // server-info answers see no recorded sink.
  m_recordedSink.clear();
  m_recordedIndex = PA_INVALID_INDEX;
  SetDeviceName({});
  if (!m_stream) return;
  // The callbacks are cleared before the disconnect, so the stream's own termination does not
  // reach OnStreamState.
  pa_stream_set_state_callback(m_stream, nullptr, nullptr);
  pa_stream_set_read_callback(m_stream, nullptr, nullptr);
  pa_stream_disconnect(m_stream);
  pa_stream_unref(m_stream);
  m_stream = nullptr;
}

void PulseCapture::ScheduleRetry(int delayMs) {
  if (m_stopping) return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
  // The timer takes an absolute time: now plus the delay.
  struct timeval tv;
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, static_cast<pa_usec_t>(delayMs) * PA_USEC_PER_MSEC);
  // One timer is reused: an armed timer is pushed back instead of a second one being added.
  if (m_retry)
    api->time_restart(m_retry, &tv);
  else
    m_retry = api->time_new(api, &tv, &PulseCapture::OnRetry, this);
}

void PulseCapture::ServerLost(const char* why) {
  DropStream();
  DropContext();
  if (m_stopping) return;
  // Only the first failure of an outage is logged; reaching READY clears the flag.
  if (!m_outageLogged) {
    m_outageLogged = true;
    qCWarning(lcAudio).noquote() << QString("audio: no sound server (%1); retrying").arg(QString::fromUtf8(why));
  }
  // The retry waits the current delay and only then does the delay grow, so successive outages
  // wait 250, 500, 1000, 2000 and 2000 ms.
  ScheduleRetry(m_backoffMs);
  m_backoffMs = NextRetryMs(m_backoffMs);
}

void PulseCapture::OnRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  if (p->m_stopping) return;
  // No context means a server outage, so it reconnects; a ready context without a stream follows a
  // failed stream, so it asks for the default sink again.
  if (!p->m_context)
    p->Connect();
  else if (!p->m_stream && pa_context_get_state(p->m_context) == PA_CONTEXT_READY)
    p->QueryDefaultSink();
}

void PulseCapture::OnContextState(pa_context* c, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
      // A successful connection makes the next outage start at the shortest delay.
      p->m_backoffMs = kFirstRetryMs;
      if (p->m_outageLogged) qCWarning(lcAudio) << "audio: sound server back";
      p->m_outageLogged = false;
      qCDebug(lcAudio).noquote() << "audio: connected to" << pa_context_get_server(c);
      // Server events reveal a moved default sink; sink events reveal sinks that were added or
      // removed.
      const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK);
      if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr)) pa_operation_unref(op);
      p->QueryDefaultSink();
      break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      // Either state ends the context; ServerLost drops it and arms the retry.
      p->ServerLost(ContextError(c));
      break;
    default:
      break;
  }
}

void PulseCapture::OnSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  // The event word carries the facility and the kind in separate bit fields.
  const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  // The default may have moved (server change), a sink may have come (a
  // default that was missing) or the recorded sink may have gone.
  const bool serverChanged = facility == PA_SUBSCRIPTION_EVENT_SERVER;
  const bool sinkCame = facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_NEW;
  const bool recordedGone =
      facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_REMOVE && index == p->m_recordedIndex;
  if (recordedGone) {
    qCDebug(lcAudio) << "audio: recorded sink removed";
    // Dropped here, so the query below starts with no stream and can open on the new default.
    p->DropStream();
  }
  if (serverChanged || sinkCame || recordedGone) p->QueryDefaultSink();
}

void PulseCapture::QueryDefaultSink() {
  if (!m_context || m_stopping) return;
  if (pa_operation* op = pa_context_get_server_info(m_context, &PulseCapture::OnServerInfo, this))
    pa_operation_unref(op);
}

void PulseCapture::OnServerInfo(pa_context* c, const pa_server_info* info, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  if (p->m_stopping || !info) return;
  const std::string name = info->default_sink_name ? info->default_sink_name : "";
  if (name.empty()) {
    // Nothing plays anywhere; a new sink or a server change asks again.
    if (p->m_stream) p->DropStream();
    p->m_wantedSink.clear();
    return;
  }
  // If the same sink is already recorded, nothing happens, so repeated server events do not reopen
  // the stream.
  if (p->m_stream && name == p->m_recordedSink) return;
  if (p->m_stream) qCDebug(lcAudio).noquote() << "audio: default sink is now" << name.c_str();
  p->DropStream();
  // Remembered so that OnSinkInfo ignores a late reply for an earlier default.
  p->m_wantedSink = name;
  if (pa_operation* op = pa_context_get_sink_info_by_name(c, name.c_str(), &PulseCapture::OnSinkInfo, p))
    pa_operation_unref(op);
}

void PulseCapture::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  // A non-zero eol marks the end of the list or an error and carries no sink.
  if (p->m_stopping || eol != 0 || !info) return;
  // An answer to an older question, or a stream already open on it.
  if (p->m_wantedSink != info->name || p->m_stream) return;
  p->OpenStream(*info);
}

void PulseCapture::OpenStream(const pa_sink_info& sink) {
  pa_sample_spec spec;
  // The format is fixed at 16-bit little endian whatever the sink uses.
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = sink.sample_spec.rate;
  spec.channels = sink.sample_spec.channels;
  pa_channel_map map = sink.channel_map;
  // An unusable spec gives up without a retry; a later server or sink event asks again.
  if (!pa_sample_spec_valid(&spec)) return;
  // A map that is invalid or of another width is replaced by the default map for that channel
  // count.
  if (!pa_channel_map_valid(&map) || map.channels != spec.channels)
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
  m_stream = pa_stream_new(m_context, "loopback", &spec, &map);
  if (!m_stream) {
    ScheduleRetry(m_backoffMs);
    return;
  }
  pa_stream_set_state_callback(m_stream, &PulseCapture::OnStreamState, this);
  pa_stream_set_read_callback(m_stream, &PulseCapture::OnStreamRead, this);
  pa_buffer_attr attr;
  // -1 leaves each of these sizes to the server.
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
  // The fragment size is in bytes for 10 ms: at 48000 Hz and 2 channels, 480 frames of 4 bytes
  // give 1920.
  attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &spec));
  // The stream stays on this sink's monitor; following the default is our job.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(m_stream, sink.monitor_source_name, &attr, flags) < 0) {
    DropStream();
    ScheduleRetry(m_backoffMs);
    return;
  }
  m_recordedSink = sink.name;
  m_recordedIndex = sink.index;
  qCDebug(lcAudio).noquote() << QString("audio: recording %1 (%2 Hz, %3 ch)")
                                    .arg(QString::fromUtf8(sink.monitor_source_name))
                                    .arg(spec.rate)
                                    .arg(spec.channels);
  SetDeviceName(sink.name);
  // The format handler runs on the loop thread, once for each newly opened stream.
  if (m_handlers.format) m_handlers.format(AudioFormat{static_cast<int>(spec.rate), spec.channels});
}

void PulseCapture::OnStreamState(pa_stream* s, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  const pa_stream_state_t state = pa_stream_get_state(s);
  if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED) return;
  // A stream that is no longer current, or one that ends because of Stop, is ignored.
  if (s != p->m_stream || p->m_stopping) return;
  qCDebug(lcAudio) << "audio: stream ended";
  p->DropStream();
  // Most often the sink went away; the server knows the new default.
  if (p->m_context && pa_context_get_state(p->m_context) == PA_CONTEXT_READY) p->ScheduleRetry(kFirstRetryMs);
}

void PulseCapture::OnStreamRead(pa_stream* s, size_t, void* self) {
  auto* p = static_cast<PulseCapture*>(self);
  while (pa_stream_readable_size(s) > 0) {
    const void* data = nullptr;
    size_t bytes = 0;
    // An error ends this round; the next read callback tries again.
    if (pa_stream_peek(s, &data, &bytes) < 0) return;
    // An empty buffer yields no fragment, and then nothing may be dropped.
    if (bytes == 0) return;
    // A hole (data == null) carries no samples; silence is not worth analysing.
    if (data && p->m_handlers.data) {
      const auto* samples = static_cast<const int16_t*>(data);
      // Bytes become samples across all channels: 1920 bytes give 960 samples, which is 480 stereo
      // frames.
      const size_t count = bytes / sizeof(int16_t);
      if (std::any_of(samples, samples + count, [](int16_t v) { return v != 0; })) p->m_handlers.data(samples, count);
    }
    // Each peeked fragment, hole or not, must be dropped before the next peek.
    pa_stream_drop(s);
  }
}

}  // namespace platform

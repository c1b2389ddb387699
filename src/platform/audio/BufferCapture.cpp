/*
 * Runs one delivery thread guarded by one mutex: Feed appends packets, Body pops them and delivers
 * each with the lock released, and WaitDelivered sleeps until the queue is empty with no packet in
 * flight.
 */
#include "platform/audio/BufferCapture.h"

#include <algorithm>

namespace platform {

BufferCapture::BufferCapture(AudioFormat format) : m_format(format) {}

BufferCapture::~BufferCapture() { Stop(); }

bool BufferCapture::Start(Handlers handlers) {
  std::lock_guard lock(m_mutex);
  if (m_running) return false;
  m_handlers = std::move(handlers);
  m_stop = false;
  m_running = true;
  // Packets fed before Start are already queued and go out first.
  m_thread = std::thread([this] { Body(); });
  return true;
}

void BufferCapture::Stop() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_running) return;
    m_stop = true;
  }
  m_wake.notify_all();
  // Joined outside the lock, which Body needs in order to see m_stop.
  m_thread.join();
  std::lock_guard lock(m_mutex);
  m_running = false;
  m_busy = false;
  // Packets not yet delivered are discarded, and any WaitDelivered caller is released.
  m_packets.clear();
  m_idle.notify_all();
}

bool BufferCapture::IsRunning() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

std::string BufferCapture::DeviceName() const { return IsRunning() ? "buffer" : std::string(); }

void BufferCapture::Feed(std::vector<int16_t> packet) {
  {
    std::lock_guard lock(m_mutex);
    m_packets.push_back(std::move(packet));
  }
  m_wake.notify_all();
}

void BufferCapture::WaitDelivered() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return !m_running || (m_packets.empty() && !m_busy); });
}

size_t BufferCapture::Delivered() const {
  std::lock_guard lock(m_mutex);
  return m_delivered;
}

void BufferCapture::Body() {
  if (m_handlers.format) m_handlers.format(m_format);
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_packets.empty(); });
    if (m_stop) return;
    std::vector<int16_t> packet = std::move(m_packets.front());
    m_packets.pop_front();
    // m_busy covers the gap between popping and delivering, so WaitDelivered cannot return while a
    // packet is still on its way to the sink.
    m_busy = true;
    lock.unlock();
    // An empty packet also counts as silent here.
    const bool silent = std::all_of(packet.begin(), packet.end(), [](int16_t s) { return s == 0; });
    if (!silent && !packet.empty() && m_handlers.data) m_handlers.data(packet.data(), packet.size());
    lock.lock();
    // Counted whether or not a data handler is set; the count is never reset, not even by Stop or
    // Start.
    if (!silent && !packet.empty()) ++m_delivered;
    m_busy = false;
    if (m_packets.empty()) m_idle.notify_all();
  }
}

}  // namespace platform

/*
 * A fake HID backend for the tests. Open hands out a Connection per channel, "r" or "c", and the
 * backend keeps a map of the open ones so that Inject can reach them. Write records a trace line
 * and pushes the responder's answers into the same connection's queue. Read pops that queue, so a
 * request followed by a read gets its scripted answer. Cancel and the destructor cut a connection
 * off, and tests inspect the shared trace through TakeTrace or GetTrace.
 */
#pragma once
// A scripted HID backend for the record and link tests: every write is traced
// and answered by a responder; reads trace their time-out and either return
// at once (instant time-outs) or really wait, cancellably.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace fake {

using Report = std::vector<uint8_t>;
// Answers to one request written on a channel ("cable", "receiver").
using Responder = std::function<std::vector<Report>(const std::string& channel, const Report& request)>;

// Writes two lowercase hex digits per byte with no separators. The 3-char buffer holds both digits
// and the terminator.
inline std::string Hex(const uint8_t* bytes, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    s += b;
  }
  return s;
}

// The report up to its last non-zero byte (at least the 8 header bytes).
inline std::string Trimmed(const Report& r) {
  // A 64-byte report whose non-zero bytes end at index 4 prints as 8 bytes, that is 16 hex digits.
  // A report shorter than 8 bytes prints whole.
  size_t n = r.size();
  while (n > 8 && r[n - 1] == 0) --n;
  return Hex(r.data(), n);
}

class Backend;

class Connection : public platform::hid::Connection {
 public:
  Connection(Backend* backend, std::string channel) : m_backend(backend), m_channel(std::move(channel)) {}
  ~Connection() override;
  // Fixed identity values. The tests read back productId 0x6C21 and usagePage 0xFF1C.
  platform::hid::Attributes GetAttributes() const override { return {0x3A6D, 0x6C21, 0x0100}; }
  platform::hid::Capabilities GetCapabilities() const override { return {0xFF1C, 0x92, 64, 64, 0}; }
  std::vector<uint8_t> GetReportDescriptor() const override;
  int Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  int Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  bool SetOutputReport(const uint8_t*, size_t) override { return true; }
  void Cancel() override;
  void Push(const Report& r);

 private:
  // The backend is not owned here. It must outlive the connection, because the destructor calls
  // Forget on it.
  Backend* m_backend;
  std::string m_channel;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Report> m_queue;
  bool m_cancelled = false;
};

class Backend : public platform::hid::Backend {
 public:
  // Public settings that tests change before Open, Read or Write.
  std::vector<std::string> paths;
  Responder responder;
  // When true, Read never waits: it returns at once with a queued report or 0.
  bool instantTimeouts = true;
  bool failWrites = false;
  std::vector<uint8_t> descriptor;
  platform::hid::OpenStatus openStatus = platform::hid::OpenStatus::Ok;

  std::vector<std::string> Enumerate() override { return paths; }
  // The status is written on every call. On failure no connection is made and nullptr is returned.
  std::unique_ptr<platform::hid::Connection> Open(const std::string& path, bool, bool, bool,
                                                  platform::hid::OpenStatus* status) override {
    *status = openStatus;
    if (openStatus != platform::hid::OpenStatus::Ok) return nullptr;
    // Paths containing "receiver" get channel "r" and every other path gets "c". This short name
    // is what the responder, the trace and Inject see.
    const std::string channel = path.find("receiver") != std::string::npos ? "r" : "c";
    auto c = std::make_unique<Connection>(this, channel);
    std::lock_guard lock(m_mutex);
    // A later Open on the same channel replaces the earlier map entry.
    m_open[channel] = c.get();
    return c;
  }
  void Trace(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_trace.push_back(line);
  }
  std::vector<std::string> TakeTrace() {
    std::lock_guard lock(m_mutex);
    // TakeTrace returns the lines and clears them. GetTrace only copies them.
    return std::exchange(m_trace, {});
  }
  std::vector<std::string> GetTrace() {
    std::lock_guard lock(m_mutex);
    return m_trace;
  }
  // Nulling the entry makes a later Inject drop its report instead of reaching a destroyed
  // connection.
  void Forget(Connection* c) {
    std::lock_guard lock(m_mutex);
    for (auto& [k, v] : m_open)
      if (v == c) v = nullptr;
  }
  // An unsolicited input report on an open channel.
  void Inject(const std::string& channel, const Report& r) {
    std::lock_guard lock(m_mutex);
    // An unknown channel adds a null entry, and the report is dropped.
    if (m_open[channel]) m_open[channel]->Push(r);
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_trace;
  std::map<std::string, Connection*> m_open;
};

inline Connection::~Connection() { m_backend->Forget(this); }

inline std::vector<uint8_t> Connection::GetReportDescriptor() const { return m_backend->descriptor; }

inline void Connection::Push(const Report& r) {
  std::lock_guard lock(m_mutex);
  m_queue.push_back(r);
  m_cv.notify_all();
}

inline void Connection::Cancel() {
  std::lock_guard lock(m_mutex);
  m_cancelled = true;
  m_cv.notify_all();
}

inline int Connection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  // Traced before any wait, as in "Rc t50", so a read shows up even if it then blocks.
  m_backend->Trace("R" + m_channel + " t" + std::to_string(timeoutMs));
  std::unique_lock lock(m_mutex);
  auto ready = [&] { return m_cancelled || !m_queue.empty(); };
  if (!m_backend->instantTimeouts) {
    // A negative time-out waits until a report arrives or the connection is cancelled.
    if (timeoutMs < 0) m_cv.wait(lock, ready);
    else m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  // Cancellation stays set: after Cancel every read returns 0, even when reports are queued.
  if (m_cancelled || m_queue.empty()) return 0;
  Report r = std::move(m_queue.front());
  m_queue.pop_front();
  // A report longer than the buffer is cut to length. The return value is the number of bytes
  // copied.
  const size_t n = std::min(length, r.size());
  std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  return static_cast<int>(n);
}

inline int Connection::Write(const uint8_t* buffer, size_t length, int timeoutMs) {
  Report request(buffer, buffer + length);
  // Gives lines such as "Wc t1000 0401…". " n65" is appended only when the length is not 64.
  m_backend->Trace("W" + m_channel + " t" + std::to_string(timeoutMs) + " " + Trimmed(request) +
                   (length != 64 ? " n" + std::to_string(length) : ""));
  {
    std::lock_guard lock(m_mutex);
    // A write after Cancel is traced but returns 0 and never reaches the responder.
    if (m_cancelled) return 0;
  }
  // With failWrites set, the write is still traced but returns -1 and gets no answer.
  if (m_backend->failWrites) return -1;
  if (m_backend->responder)
    for (auto& a : m_backend->responder(m_channel, request)) Push(a);
  return static_cast<int>(length);
}

// The device's usual answer: the request echoed, status 0, and for reads a
// payload of (address + i) & 0xFF.
inline Report EchoAnswer(const Report& request) {
  Report a(64, 0);
  a[0] = 0x04;
  a[3] = request[3];
  a[4] = request[4];
  a[5] = request[5];
  a[6] = request[6];
  // The address is read little-endian from bytes 5 and 6. For example, bytes 0x10, 0x01 and a
  // count of 3 in byte 4 give 0x0110 and a payload of 0x10, 0x11, 0x12. The request must have at
  // least 7 bytes.
  const int address = request[5] | (request[6] << 8);
  // The 56 cap keeps 8 header bytes plus the payload within the 64-byte answer.
  for (int i = 0; i < request[4] && i < 56; ++i) a[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(address + i);
  return a;
}

}  // namespace fake

/*
 * Forwards termination signals to the Qt event loop through a non-blocking self-pipe: the handler
 * writes one byte per signal, and a socket notifier on the read end drains them on the owning
 * thread. The global write end also serves as the one-watcher-per-process guard.
 */
#include "platform/SignalWatcher.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
#ifndef _WIN32
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> g_writeEnd{-1};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void OnSignal(int signalNumber) {
  // write may change errno, and the interrupted code may be reading it.
  const int saved = errno;
  const int fd = g_writeEnd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    // The number is cut to one byte; the three watched signals fit.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; the byte may be lost.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

bool MakePipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
  }
  return true;
}
#endif
}  // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent) {
#ifndef _WIN32
  // While another watcher holds the write end, this one stays inert and IsWatching is false.
  if (g_writeEnd.load() >= 0 || !MakePipe(m_pipe)) return;
  // Published before the handlers go in, so the first signal already finds a pipe.
  g_writeEnd.store(m_pipe[1]);
  m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::OnReadable);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
#endif
}

SignalWatcher::~SignalWatcher() {
#ifndef _WIN32
  if (!m_notifier) return;
  // The old handlers come back before the pipe closes, so no handler writes to a closed
  // descriptor.
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  g_writeEnd.store(-1);
  delete m_notifier;
  ::close(m_pipe[0]);
  ::close(m_pipe[1]);
#endif
}

void SignalWatcher::OnReadable() {
#ifndef _WIN32
  unsigned char bytes[16];
  for (;;) {
    const ssize_t n = ::read(m_pipe[0], bytes, sizeof bytes);
    // The non-blocking pipe yields -1 once it is empty, which ends the drain.
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) emit Received(bytes[i]);
  }
#endif
}

}  // namespace platform

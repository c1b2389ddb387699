#pragma once
// Turns the termination signals (SIGTERM, SIGINT, SIGHUP: a logout, `kill`,
// Ctrl+C) into a Qt signal on the thread that made the watcher, so that the
// program can leave through its ordinary exit path. The handler only writes
// the signal number into a pipe (a self-pipe); a socket notifier reads it.
// One watcher at a time; the previous handlers come back when it goes.
#include <QObject>

class QSocketNotifier;

namespace platform {

class SignalWatcher : public QObject {
  Q_OBJECT
 public:
  explicit SignalWatcher(QObject* parent = nullptr);
  ~SignalWatcher() override;
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // True when the handlers are installed.
  bool IsWatching() const { return m_notifier != nullptr; }

 signals:
  // Once per signal received; `signalNumber` is SIGTERM, SIGINT or SIGHUP.
  void Received(int signalNumber);

 private:
  void OnReadable();

  int m_pipe[2] = {-1, -1};
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace platform

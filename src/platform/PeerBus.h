#pragma once
// The per-user local socket that stands for cross-process window messages:
// a later start of the program and companion programs connect to it, send
// registered messages and receive the ones broadcast to all applications.
//
// Any local program of the user can connect, so the bus defends itself: a
// frame longer than the limit, or one that does not decode, costs the peer its
// connection; at most a fixed number of peers are connected (a new one
// replaces the one quiet longest); a peer that leaves more than a limit of
// answers unread, or says nothing for the idle time-out, is disconnected.
// Incoming bytes are appended to the peer's buffer in place and decoded
// where they lie, so a frame costs time in proportion to its length however
// it is split.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/PeerMessage.h"

class QLocalSocket;

namespace platform {

class PeerBus : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qsizetype maxFrame = PeerMessage::kMaxFrame;  // body bytes of one frame
    int maxConnections = 16;
    qint64 maxUnreadOutput = 256 * 1024;  // bytes written to a peer and not yet taken by it
    int idleTimeoutMs = 60 * 1000;        // without a byte from the peer
  };

  explicit PeerBus(QObject* parent = nullptr);
  ~PeerBus() override;

  // A folder only this user can enter, holding the socket and the lock file.
  static QString RuntimeFolder();
  static QString SocketPath();

  // Listens on SocketPath(), or on `path` when given (tests, benchmarks).
  bool Listen(const QString& path = QString());
  bool IsListening() const;
  QString ListeningPath() const;
  // Posts to every connected peer.
  void Broadcast(const PeerMessage& message);
  // Sends to the running instance; true when the message was written.
  static bool SendToRunning(const PeerMessage& message, int timeoutMs);
  // Sends and waits for one answer message (for the command-line tools).
  static bool Request(const PeerMessage& message, PeerMessage* answer, int timeoutMs, const QString& path = QString());
  // The same, telling "nobody listens" apart from "connected but no answer in time".
  enum class Asked { Answered, NotRunning, NoAnswer };
  static Asked Ask(const PeerMessage& message, PeerMessage* answer, int connectTimeoutMs, int answerTimeoutMs,
                   const QString& path = QString());

  void SetLimits(const Limits& limits);
  const Limits& GetLimits() const { return m_limits; }
  int ConnectionCount() const;
  // Bytes taken from peers so far, and connections closed by the limits.
  qint64 BytesReceived() const { return m_bytesReceived; }
  int Refused() const { return m_refused; }

 signals:
  void MessageReceived(const platform::PeerMessage& message, QLocalSocket* from);

 private:
  struct Peer {
    QPointer<QLocalSocket> socket;
    QByteArray buffer;      // bytes received and not yet decoded
    qsizetype start = 0;    // where the undecoded bytes begin in buffer
    qint64 lastActive = 0;  // m_clock time of the last byte received
  };

  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void OnIdleCheck();
  // Closes a peer for breaking a limit.
  void Drop(Peer* peer, const char* why);
  bool OverOutputLimit(const QLocalSocket* socket) const;
  void Forget(QLocalSocket* socket);
  static bool FromThisUser(QLocalSocket* socket);

  QLocalServer m_server;
  std::vector<std::unique_ptr<Peer>> m_peers;
  Limits m_limits;
  QTimer m_idleTimer;
  QElapsedTimer m_clock;
  qint64 m_bytesReceived = 0;
  int m_refused = 0;
};

}  // namespace platform

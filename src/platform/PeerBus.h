#pragma once
// The per-user local socket that stands for cross-process window messages:
// a later start of the program and companion programs connect to it, send
// registered messages and receive the ones broadcast to all applications.
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/PeerMessage.h"

class QLocalSocket;

namespace platform {

class PeerBus : public QObject {
  Q_OBJECT
 public:
  explicit PeerBus(QObject* parent = nullptr);
  ~PeerBus() override;

  // A folder only this user can enter, holding the socket and the lock file.
  static QString RuntimeFolder();
  static QString SocketPath();

  bool Listen();
  bool IsListening() const;
  // Posts to every connected peer.
  void Broadcast(const PeerMessage& message);
  // Sends to the running instance; true when the message was written.
  static bool SendToRunning(const PeerMessage& message, int timeoutMs);
  // Sends and waits for one answer message (for the command-line tools).
  static bool Request(const PeerMessage& message, PeerMessage* answer, int timeoutMs);

 signals:
  void MessageReceived(const platform::PeerMessage& message, QLocalSocket* from);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QLocalServer m_server;
  std::vector<QPointer<QLocalSocket>> m_peers;
};

}  // namespace platform

#include "platform/PeerBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/Product.h"

namespace platform {

PeerBus::PeerBus(QObject* parent) : QObject(parent) {
  connect(&m_server, &QLocalServer::newConnection, this, &PeerBus::OnNewConnection);
}

PeerBus::~PeerBus() { m_server.close(); }

QString PeerBus::RuntimeFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath() + "/corvane-" + QString::number(getuid());
  const QString dir = base + "/" + kProductName;
  QDir().mkpath(dir);
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  return dir;
}

QString PeerBus::SocketPath() { return RuntimeFolder() + "/peer.sock"; }

bool PeerBus::Listen() {
  const QString path = SocketPath();
  // A stale socket of a crashed instance; the caller holds the instance lock.
  QLocalServer::removeServer(path);
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  return m_server.listen(path);
}

bool PeerBus::IsListening() const { return m_server.isListening(); }

void PeerBus::Broadcast(const PeerMessage& message) {
  const QByteArray frame = message.Encode();
  for (auto& peer : m_peers)
    if (peer && peer->state() == QLocalSocket::ConnectedState) peer->write(frame);
}

bool PeerBus::SendToRunning(const PeerMessage& message, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(message.Encode());
  const bool ok = socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return ok;
}

bool PeerBus::Request(const PeerMessage& message, PeerMessage* answer, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(message.Encode());
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray buffer;
  while (socket.waitForReadyRead(timeoutMs)) {
    buffer.append(socket.readAll());
    bool bad = false;
    if (PeerMessage::Decode(buffer, answer, &bad)) return true;
    if (bad) return false;
  }
  return false;
}

void PeerBus::OnNewConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    m_peers.emplace_back(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }
  std::erase_if(m_peers, [](const QPointer<QLocalSocket>& p) { return p.isNull(); });
}

void PeerBus::OnReadyRead(QLocalSocket* socket) {
  QByteArray buffer = socket->property("pending").toByteArray();
  buffer.append(socket->readAll());
  for (;;) {
    PeerMessage message;
    bool bad = false;
    if (PeerMessage::Decode(buffer, &message, &bad)) {
      emit MessageReceived(message, socket);
      continue;
    }
    if (bad) {
      // A peer that speaks garbage loses its connection, nothing else.
      socket->abort();
      return;
    }
    break;
  }
  socket->setProperty("pending", buffer);
}

}  // namespace platform

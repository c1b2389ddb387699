#include "platform/PeerBus.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <algorithm>

#include "platform/Product.h"

Q_LOGGING_CATEGORY(lcPeer, "corvane.peer", QtWarningMsg)

namespace platform {

namespace {
// Bytes Qt may hold for a peer before we read them; beyond it the peer waits.
constexpr qint64 kMinReadBuffer = 64 * 1024;
// A peer's buffer this large is given back once it is empty.
constexpr qsizetype kKeptBufferCapacity = 16 * 1024;
}  // namespace

PeerBus::PeerBus(QObject* parent) : QObject(parent) {
  m_clock.start();
  connect(&m_server, &QLocalServer::newConnection, this, &PeerBus::OnNewConnection);
  connect(&m_idleTimer, &QTimer::timeout, this, &PeerBus::OnIdleCheck);
  SetLimits(m_limits);
}

PeerBus::~PeerBus() {
  // The sockets are the server's children: they must not call back into a
  // bus whose members are going.
  for (auto& peer : m_peers) {
    if (!peer->socket) continue;
    peer->socket->disconnect(this);
    peer->socket->abort();
  }
  m_peers.clear();
  m_server.close();
}

QString PeerBus::RuntimeFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath() + "/corvane-" + QString::number(getuid());
  const QString dir = base + "/" + kProductName;
  QDir().mkpath(dir);
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  return dir;
}

QString PeerBus::SocketPath() { return RuntimeFolder() + "/peer.sock"; }

bool PeerBus::Listen(const QString& path) {
  const QString where = path.isEmpty() ? SocketPath() : path;
  // A stale socket of a crashed instance; the caller holds the instance lock.
  QLocalServer::removeServer(where);
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  const bool ok = m_server.listen(where);
  if (ok) m_idleTimer.start();
  return ok;
}

bool PeerBus::IsListening() const { return m_server.isListening(); }

QString PeerBus::ListeningPath() const { return m_server.fullServerName(); }

void PeerBus::SetLimits(const Limits& limits) {
  m_limits = limits;
  m_limits.maxConnections = std::max(1, m_limits.maxConnections);
  m_limits.maxFrame = std::max<qsizetype>(64, m_limits.maxFrame);
  m_limits.idleTimeoutMs = std::max(1, m_limits.idleTimeoutMs);
  m_idleTimer.setInterval(std::clamp(m_limits.idleTimeoutMs / 4, 10, 1000));
}

int PeerBus::ConnectionCount() const {
  return static_cast<int>(
      std::count_if(m_peers.begin(), m_peers.end(), [](const auto& p) { return !p->socket.isNull(); }));
}

bool PeerBus::OverOutputLimit(const QLocalSocket* socket) const {
  return socket->bytesToWrite() > m_limits.maxUnreadOutput;
}

void PeerBus::Broadcast(const PeerMessage& message) {
  const QByteArray frame = message.Encode();
  std::vector<QLocalSocket*> overLimit;
  for (auto& peer : m_peers) {
    QLocalSocket* socket = peer->socket;
    if (!socket || socket->state() != QLocalSocket::ConnectedState) continue;
    socket->write(frame);
    if (OverOutputLimit(socket)) overLimit.push_back(socket);
  }
  for (QLocalSocket* socket : overLimit) {
    auto it = std::find_if(m_peers.begin(), m_peers.end(), [&](const auto& p) { return p->socket == socket; });
    if (it != m_peers.end()) Drop(it->get(), "unread output");
  }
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

bool PeerBus::Request(const PeerMessage& message, PeerMessage* answer, int timeoutMs, const QString& path) {
  return Ask(message, answer, timeoutMs, timeoutMs, path) == Asked::Answered;
}

PeerBus::Asked PeerBus::Ask(const PeerMessage& message, PeerMessage* answer, int connectTimeoutMs, int answerTimeoutMs,
                            const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path.isEmpty() ? SocketPath() : path);
  if (!socket.waitForConnected(connectTimeoutMs)) return Asked::NotRunning;
  socket.write(message.Encode());
  if (!socket.waitForBytesWritten(answerTimeoutMs)) return Asked::NoAnswer;
  QByteArray buffer;
  QElapsedTimer clock;
  clock.start();
  for (qint64 left = answerTimeoutMs; left > 0; left = answerTimeoutMs - clock.elapsed()) {
    if (!socket.waitForReadyRead(static_cast<int>(left))) break;
    buffer.append(socket.readAll());
    bool bad = false;
    if (PeerMessage::Decode(buffer, answer, &bad)) return Asked::Answered;
    if (bad) break;
  }
  return Asked::NoAnswer;
}

void PeerBus::OnNewConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    if (!FromThisUser(socket)) {
      ++m_refused;
      qCWarning(lcPeer) << "peer of another user refused";
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // At the limit, the peer that has been quiet longest makes room, so a
    // crowd of idle connections cannot lock the program's own tools out.
    while (ConnectionCount() >= m_limits.maxConnections) {
      auto quietest = std::min_element(m_peers.begin(), m_peers.end(),
                                       [](const auto& a, const auto& b) { return a->lastActive < b->lastActive; });
      Drop(quietest->get(), "too many connections");
    }
    auto peer = std::make_unique<Peer>();
    peer->socket = socket;
    peer->lastActive = m_clock.elapsed();
    socket->setReadBufferSize(std::max<qint64>(kMinReadBuffer, m_limits.maxFrame + 4));
    m_peers.push_back(std::move(peer));
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Forget(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

bool PeerBus::FromThisUser(QLocalSocket* socket) {
  // The folder is the user's alone; where the kernel names the peer, its uid must match too.
  ucred cred{};
  socklen_t length = sizeof cred;
  const auto fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return true;
  return cred.uid == ::getuid();
}

void PeerBus::Forget(QLocalSocket* socket) {
  std::erase_if(m_peers, [socket](const auto& p) { return p->socket.isNull() || p->socket == socket; });
}

void PeerBus::Drop(Peer* peer, const char* why) {
  QPointer<QLocalSocket> socket = peer->socket;
  // The peer goes first: nothing may reach it through the signals below.
  std::erase_if(m_peers, [peer](const auto& p) { return p.get() == peer; });
  ++m_refused;
  if (!socket) return;
  qCDebug(lcPeer) << "peer closed:" << why;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void PeerBus::OnReadyRead(QLocalSocket* socket) {
  const auto find = [this, socket]() -> Peer* {
    for (auto& p : m_peers)
      if (p->socket == socket) return p.get();
    return nullptr;
  };
  Peer* peer = find();
  if (!peer) return;

  // Appended where the buffer ends; its capacity grows by doubling, so a
  // frame split into many pieces is copied a bounded number of times.
  const qint64 available = socket->bytesAvailable();
  if (available > 0) {
    QByteArray& buffer = peer->buffer;
    const qsizetype old = buffer.size();
    const qsizetype needed = old + static_cast<qsizetype>(available);
    if (needed > buffer.capacity()) buffer.reserve(std::max(needed, buffer.capacity() * 2));
    buffer.resize(needed);
    const qint64 got = socket->read(buffer.data() + old, available);
    buffer.resize(old + static_cast<qsizetype>(std::max<qint64>(got, 0)));
    if (got > 0) {
      m_bytesReceived += got;
      peer->lastActive = m_clock.elapsed();
    }
  }

  for (;;) {
    PeerMessage message;
    const qsizetype used = PeerMessage::DecodeFrom(peer->buffer.constData() + peer->start,
                                                   peer->buffer.size() - peer->start, &message, m_limits.maxFrame);
    if (used < 0) {
      // Too long or garbage: the peer loses its connection, nothing else.
      Drop(peer, "malformed or oversized frame");
      return;
    }
    if (used == 0) break;
    peer->start += used;
    QPointer<QLocalSocket> guard(socket);
    emit MessageReceived(message, socket);
    // The handler may have run an event loop in which the peer went.
    peer = guard ? find() : nullptr;
    if (!peer) return;
    if (OverOutputLimit(socket)) {
      Drop(peer, "unread output");
      return;
    }
  }

  // What is left is one unfinished frame; it moves to the front once.
  if (peer->start > 0) {
    peer->buffer.remove(0, peer->start);
    peer->start = 0;
  }
  if (peer->buffer.isEmpty() && peer->buffer.capacity() > kKeptBufferCapacity) peer->buffer = QByteArray();
}

void PeerBus::OnIdleCheck() {
  const qint64 now = m_clock.elapsed();
  std::vector<Peer*> idle;
  for (auto& p : m_peers)
    if (now - p->lastActive > m_limits.idleTimeoutMs) idle.push_back(p.get());
  for (Peer* p : idle) Drop(p, "idle");
}

}  // namespace platform

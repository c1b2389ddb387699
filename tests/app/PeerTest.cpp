/*
 * Tests the fixed peer device report, the framing of PeerMessage, and a PeerBus facing clients
 * that misbehave. A frame is a 4-byte big-endian length followed by a body. Decode works on a
 * growing buffer: it removes whole frames, returns false while a frame is incomplete, and sets bad
 * and empties the buffer when the length is over the limit or the body will not parse.
 * PeerBusLimits listens on a socket in a temporary directory and records every message. When
 * m_answerBytes is set, it also replies with an answer of that size, and its tests cover oversize
 * frames, full connection slots, unread replies, idle peers and garbage.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <memory>
#include <vector>

#include "app/PeerReport.h"
#include "platform/PeerBus.h"
#include "platform/PeerMessage.h"

namespace {

TEST(PeerReport, FixedValuesThenKindsInOrderThenZeros) {
  const QByteArray block = app::BuildPeerDeviceReport();
  // 1024 bytes read as 256 little-endian 32-bit words: 17 fixed values, then zeros to the end.
  ASSERT_EQ(block.size(), 1024);
  // Word i begins at byte i × 4.
  auto at = [&](int i) { return qFromLittleEndian<quint32>(block.constData() + i * 4); };
  const quint32 expected[] = {2, 3, 0, 2, 4, 0x3A6D, 0x4E31, 2, 0x3A6D, 0x6C21, 1, 0x3A6D, 0x7B01, 3, 0, 0, 7};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(at(i), expected[i]) << i;
  for (int i = 17; i < 256; ++i) ASSERT_EQ(at(i), 0u) << i;
}

TEST(PeerMessage, FramesSurviveSplittingAndBackToBack) {
  // The third value is read back as lParam and the fourth as dataKind.
  platform::PeerMessage a{"Game_Start", 1, 7, 0, {}};
  platform::PeerMessage b{"WM_COPYDATA", 0, 0, 2, QByteArray("\x01\x02\x03", 3)};
  const QByteArray stream = a.Encode() + b.Encode();
  QByteArray buffer;
  std::vector<platform::PeerMessage> got;
  // The inner loop drains every complete frame after each byte, so two frames sent back to back
  // both come out and nothing is left over.
  for (char c : stream) {  // one byte at a time, the worst a socket can do
    buffer.append(c);
    platform::PeerMessage m;
    bool bad = false;
    while (platform::PeerMessage::Decode(buffer, &m, &bad)) got.push_back(m);
    ASSERT_FALSE(bad);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "Game_Start");
  EXPECT_EQ(got[0].lParam, 7);
  EXPECT_EQ(got[1].dataKind, 2);
  EXPECT_EQ(got[1].data, QByteArray("\x01\x02\x03", 3));
  EXPECT_TRUE(buffer.isEmpty());
}

TEST(PeerMessage, AbsurdLengthIsRejectedNotAllocated) {
  // A length near the top of the signed 32-bit range is refused on the header alone, and the
  // buffer is cleared without waiting for the body.
  QByteArray buffer("\x7f\xff\xff\xff garbage", 12);
  platform::PeerMessage m;
  bool bad = false;
  EXPECT_FALSE(platform::PeerMessage::Decode(buffer, &m, &bad));
  EXPECT_TRUE(bad);
  EXPECT_TRUE(buffer.isEmpty());
}

TEST(PeerMessage, GarbageBodyIsReportedAndConsumed) {
  // A complete 3-byte frame whose body does not parse is flagged as bad and still consumed.
  QByteArray buffer("\x00\x00\x00\x03\xff\xff\xff", 7);
  platform::PeerMessage m;
  bool bad = false;
  EXPECT_FALSE(platform::PeerMessage::Decode(buffer, &m, &bad));
  EXPECT_TRUE(bad);
  EXPECT_TRUE(buffer.isEmpty());
}

}  // namespace

// ---- the bus under a hostile local client ---------------------------------

namespace {

// Runs events for up to 10 ms and sleeps 1 ms on each round; returns false after timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Just the 4-byte big-endian length prefix, with no body.
QByteArray Header(quint32 length) {
  QByteArray h(4, '\0');
  qToBigEndian(length, h.data());
  return h;
}

class PeerBusLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_path = m_dir.path() + "/peer.sock";
  }
  // Limits must be set before Listen; the handler records each message and answers the sender when
  // m_answerBytes > 0.
  void Start(const platform::PeerBus::Limits& limits) {
    m_bus.SetLimits(limits);
    ASSERT_TRUE(m_bus.Listen(m_path));
    QObject::connect(&m_bus, &platform::PeerBus::MessageReceived, &m_bus,
                     [this](const platform::PeerMessage& m, QLocalSocket* from) {
                       m_received.push_back(m);
                       if (m_answerBytes > 0 && from) {
                         platform::PeerMessage answer{"answer", 0, 0, 0, QByteArray(m_answerBytes, 'a')};
                         from->write(answer.Encode());
                       }
                     });
  }
  std::unique_ptr<QLocalSocket> Connect() {
    auto s = std::make_unique<QLocalSocket>();
    s->connectToServer(m_path);
    // EXPECT rather than ASSERT, so a failed connect still returns the socket.
    EXPECT_TRUE(s->waitForConnected(1000));
    return s;
  }
  static bool Closed(const QLocalSocket& s) { return s.state() == QLocalSocket::UnconnectedState; }

  QTemporaryDir m_dir;
  QString m_path;
  platform::PeerBus m_bus;
  std::vector<platform::PeerMessage> m_received;
  int m_answerBytes = 0;
};

}  // namespace

TEST_F(PeerBusLimits, AFrameOverTheLimitCostsItsConnectionAsSoonAsItsLengthArrives) {
  Start({});
  auto client = Connect();
  // 10 << 20 = 10485760 bytes is over the default limit. The connection must close on the header,
  // nothing is delivered, and fewer than 128 KiB are read.
  client->write(Header(10u << 20));
  client->write(QByteArray(1000, 'x'));
  client->flush();
  EXPECT_TRUE(WaitFor([&] { return Closed(*client); }));
  EXPECT_TRUE(m_received.empty());
  EXPECT_LT(m_bus.BytesReceived(), 128 * 1024);
  EXPECT_TRUE(WaitFor([&] { return m_bus.ConnectionCount() == 0; }));
}

TEST_F(PeerBusLimits, AFrameOfTheLargestSizeArrivesWholeEvenInTinyPieces) {
  Start({});
  auto client = Connect();
  platform::PeerMessage big{"WM_COPYDATA", 1, 2, 3, QByteArray()};
  // The largest body the limit allows.
  big.data = QByteArray(platform::PeerMessage::kMaxFrame - static_cast<int>(big.Encode().size() - 4), 'd');
  const QByteArray frame = big.Encode();
  ASSERT_EQ(frame.size(), platform::PeerMessage::kMaxFrame + 4);
  for (qsizetype off = 0; off < frame.size(); off += 4096) {
    client->write(frame.mid(off, 4096));
    client->flush();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(WaitFor([&] { return m_received.size() == 1; }));
  EXPECT_EQ(m_received[0].data, big.data);
  EXPECT_EQ(m_received[0].dataKind, 3);
  EXPECT_FALSE(Closed(*client));
}

TEST_F(PeerBusLimits, AtTheConnectionLimitTheQuietestPeerMakesRoom) {
  platform::PeerBus::Limits limits;
  limits.maxConnections = 3;
  Start(limits);
  std::vector<std::unique_ptr<QLocalSocket>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Connect());
    ASSERT_TRUE(WaitFor([&] { return m_bus.ConnectionCount() == i + 1; }));
    // Spacing the connections 5 ms apart gives each one a distinct time of last activity.
    QThread::msleep(5);
  }
  // The first one speaks, so the second is now the quietest.
  clients[0]->write(platform::PeerMessage{"Game_Start", 0, 0, 0, {}}.Encode());
  ASSERT_TRUE(WaitFor([&] { return m_received.size() == 1; }));
  clients.push_back(Connect());
  // A fourth connection over the limit of 3 closes client 1, the quietest, and keeps the count at
  // 3.
  ASSERT_TRUE(WaitFor([&] { return Closed(*clients[1]); }));
  EXPECT_TRUE(WaitFor([&] { return m_bus.ConnectionCount() == 3; }));
  EXPECT_FALSE(Closed(*clients[0]));
  EXPECT_FALSE(Closed(*clients[2]));
  // The newcomer is served.
  clients[3]->write(platform::PeerMessage{"Game_End", 0, 0, 0, {}}.Encode());
  EXPECT_TRUE(WaitFor([&] { return m_received.size() == 2; }));
}

TEST_F(PeerBusLimits, APeerThatLeavesItsAnswersUnreadIsDisconnected) {
  platform::PeerBus::Limits limits;
  limits.maxUnreadOutput = 64 * 1024;
  Start(limits);
  // 2000 requests with 4096-byte answers come to about 8 MB of replies against a 64 KiB unread
  // limit. Refused must rise and the connection must drop before every request is handled.
  m_answerBytes = 4096;
  auto client = Connect();
  // The client never reads: the answers pile up beyond what the kernel holds.
  const QByteArray request = platform::PeerMessage{"ask", 0, 0, 0, {}}.Encode();
  QByteArray many;
  for (int i = 0; i < 2000; ++i) many += request;
  client->write(many);
  EXPECT_TRUE(WaitFor(
      [&] {
        // Flushing on each poll keeps pushing requests while the bus is answering them.
        client->flush();
        return m_bus.Refused() > 0;
      },
      5000));
  EXPECT_LT(m_received.size(), 2000u);
  EXPECT_TRUE(WaitFor([&] { return m_bus.ConnectionCount() == 0; }));
}

TEST_F(PeerBusLimits, AnIdlePeerIsClosedAfterTheTimeOut) {
  platform::PeerBus::Limits limits;
  limits.idleTimeoutMs = 150;
  Start(limits);
  auto client = Connect();
  ASSERT_TRUE(WaitFor([&] { return m_bus.ConnectionCount() == 1; }));
  // The bus closes the connection after 150 ms with no traffic.
  EXPECT_TRUE(WaitFor([&] { return Closed(*client); }, 3000));
  EXPECT_EQ(m_bus.ConnectionCount(), 0);
}

TEST_F(PeerBusLimits, GarbageCostsOnlyItsOwnConnection) {
  Start({});
  auto bad = Connect();
  auto good = Connect();
  // The same unparsable frame that Decode flags as bad closes only this socket; the other client
  // is still served.
  bad->write(QByteArray("\x00\x00\x00\x03\xff\xff\xff", 7));
  bad->flush();
  EXPECT_TRUE(WaitFor([&] { return Closed(*bad); }));
  platform::PeerMessage answer;
  good->write(platform::PeerMessage{"Game_Death", 4, 5, 0, {}}.Encode());
  ASSERT_TRUE(WaitFor([&] { return m_received.size() == 1; }));
  EXPECT_EQ(m_received[0].lParam, 5);
  EXPECT_FALSE(Closed(*good));
}

TEST(PeerMessage, LengthOverTheLimitIsBadAsSoonAsTheHeaderIsThere) {
  QByteArray buffer = Header(platform::PeerMessage::kMaxFrame + 1);
  platform::PeerMessage m;
  bool bad = false;
  // One byte over kMaxFrame is bad as soon as the header is there, while exactly kMaxFrame is only
  // incomplete, and DecodeFrom consumes 0 bytes of it.
  EXPECT_FALSE(platform::PeerMessage::Decode(buffer, &m, &bad));
  EXPECT_TRUE(bad);
  QByteArray ok = Header(platform::PeerMessage::kMaxFrame);
  EXPECT_FALSE(platform::PeerMessage::Decode(ok, &m, &bad));
  EXPECT_FALSE(bad);  // merely incomplete
  EXPECT_EQ(platform::PeerMessage::DecodeFrom(ok.constData(), ok.size(), &m), 0);
}

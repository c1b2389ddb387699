#include <gtest/gtest.h>

#include <QtEndian>

#include "app/PeerReport.h"
#include "platform/PeerMessage.h"

namespace {

TEST(PeerReport, FixedValuesThenKindsInOrderThenZeros) {
  const QByteArray block = app::BuildPeerDeviceReport();
  ASSERT_EQ(block.size(), 1024);
  auto at = [&](int i) { return qFromLittleEndian<quint32>(block.constData() + i * 4); };
  const quint32 expected[] = {2, 3, 0, 2, 4, 0x3A6D, 0x4E31, 2, 0x3A6D, 0x6C21, 1, 0x3A6D, 0x7B01, 3, 0, 0, 7};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(at(i), expected[i]) << i;
  for (int i = 17; i < 256; ++i) ASSERT_EQ(at(i), 0u) << i;
}

TEST(PeerMessage, FramesSurviveSplittingAndBackToBack) {
  platform::PeerMessage a{"Game_Start", 1, 7, 0, {}};
  platform::PeerMessage b{"WM_COPYDATA", 0, 0, 2, QByteArray("\x01\x02\x03", 3)};
  const QByteArray stream = a.Encode() + b.Encode();
  QByteArray buffer;
  std::vector<platform::PeerMessage> got;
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
  QByteArray buffer("\x7f\xff\xff\xff garbage", 12);
  platform::PeerMessage m;
  bool bad = false;
  EXPECT_FALSE(platform::PeerMessage::Decode(buffer, &m, &bad));
  EXPECT_TRUE(bad);
  EXPECT_TRUE(buffer.isEmpty());
}

TEST(PeerMessage, GarbageBodyIsReportedAndConsumed) {
  QByteArray buffer("\x00\x00\x00\x03\xff\xff\xff", 7);
  platform::PeerMessage m;
  bool bad = false;
  EXPECT_FALSE(platform::PeerMessage::Decode(buffer, &m, &bad));
  EXPECT_TRUE(bad);
  EXPECT_TRUE(buffer.isEmpty());
}

}  // namespace

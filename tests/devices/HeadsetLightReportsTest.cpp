/*
 * Checks how a frame of LED colours becomes twelve 17-byte output reports, how Send hands them to
 * a HID connection, and when the throttle lets a frame go again. Each report holds 0xFF, a bank
 * byte, a register byte, a zero and up to seven brightness-scaled channel values, and banks 0x22
 * and 0x44 get the same data. The throttle sends a changed frame at once and an unchanged one
 * again after a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/HeadsetLightReports.h"
#include "devices/LightReportThrottle.h"
#include "platform/hid/HidBackend.h"

using devices::HeadsetLightReports;
using devices::LightReportThrottle;

namespace {

using Bytes = std::vector<int>;

// Widens the bytes to int so that mismatches print as numbers.
Bytes AsVector(const HeadsetLightReports::Report& r) { return Bytes(r.begin(), r.end()); }

// LED i: red 10 + i, green 100 + i, blue 255, all at full brightness but LED 12 at half.
device::LedColorList KnownFrame() {
  // Thirteen LEDs: the first seven fill a colour's low register and the other six its high one.
  device::LedColorList leds;
  for (int i = 0; i < 13; ++i)
    leds.push_back({static_cast<uint8_t>(10 + i), static_cast<uint8_t>(100 + i), 255,
                    static_cast<uint8_t>(i == 12 ? 128 : 255)});
  return leds;
}

TEST(HeadsetLightReports, TheTwelveReportsOfAKnownFrame) {
  // LED 12 at brightness 128: red 22 x 128 >> 8 = 11, green 112 x 128 >> 8 = 56, and blue 255 x
  // 128 >> 8 = 127, which is under the 247 cap.
  const auto frame = HeadsetLightReports::Build(KnownFrame());
  // (v x 255) >> 8 is v - 1 for these values; 255 x 255 >> 8 = 254 is held at 247; LED 12 at half brightness.
  const Bytes redLow = {9, 10, 11, 12, 13, 14, 15}, redHigh = {16, 17, 18, 19, 20, 11};
  const Bytes greenLow = {99, 100, 101, 102, 103, 104, 105}, greenHigh = {106, 107, 108, 109, 110, 56};
  const Bytes blueLow = {247, 247, 247, 247, 247, 247, 247}, blueHigh = {247, 247, 247, 247, 247, 127};
  auto report = [](int bank, int reg, const Bytes& values) {
    Bytes r = {0xFF, bank, reg, 0};
    r.insert(r.end(), values.begin(), values.end());
    r.resize(17, 0);
    return r;
  };
  // Red comes first for bank 0x22 (low, then high), then for 0x44, then green and blue the same
  // way; registers 0xAA to 0xAC hold LEDs 0 to 6 and 0xAD to 0xAF LEDs 7 to 12.
  const std::vector<Bytes> expected = {
      report(0x22, 0xAA, redLow),   report(0x22, 0xAD, redHigh),   report(0x44, 0xAA, redLow),
      report(0x44, 0xAD, redHigh),  report(0x22, 0xAB, greenLow),  report(0x22, 0xAE, greenHigh),
      report(0x44, 0xAB, greenLow), report(0x44, 0xAE, greenHigh), report(0x22, 0xAC, blueLow),
      report(0x22, 0xAF, blueHigh), report(0x44, 0xAC, blueLow),   report(0x44, 0xAF, blueHigh),
  };
  ASSERT_EQ(frame.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(AsVector(frame[i]), expected[i]) << "report " << i;
}

TEST(HeadsetLightReports, FewerLedsAreZeroFilledAndMoreAreIgnored) {
  device::LedColorList three(3, {200, 200, 200, 255});
  const auto frame = HeadsetLightReports::Build(three);
  // 200 x 255 >> 8 = 199 for the three LEDs given, and missing LEDs are sent as zeros.
  EXPECT_EQ(AsVector(frame[0]), (Bytes{0xFF, 0x22, 0xAA, 0, 199, 199, 199, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(AsVector(frame[1]), (Bytes{0xFF, 0x22, 0xAD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  device::LedColorList many = KnownFrame();
  many.push_back({255, 255, 255, 255});
  // A fourteenth LED is dropped, so the frame equals the thirteen-LED one.
  EXPECT_EQ(HeadsetLightReports::Build(many), HeadsetLightReports::Build(KnownFrame()));
  EXPECT_EQ(HeadsetLightReports::Build({})[0][4], 0);
}

// Records every report it is handed and refuses the one whose 1-based position equals refuse; -1
// refuses none.
class CountingConnection : public platform::hid::Connection {
 public:
  platform::hid::Attributes GetAttributes() const override { return {}; }
  platform::hid::Capabilities GetCapabilities() const override { return {}; }
  std::vector<uint8_t> GetReportDescriptor() const override { return {}; }
  int Read(uint8_t*, size_t, int) override { return 0; }
  int Write(const uint8_t*, size_t, int) override { return 0; }
  bool SetOutputReport(const uint8_t* buffer, size_t length) override {
    sent.emplace_back(buffer, buffer + length);
    return static_cast<int>(sent.size()) != refuse;
  }
  void Cancel() override {}
  std::vector<std::vector<uint8_t>> sent;
  int refuse = -1;  // 1-based report to refuse
};

TEST(HeadsetLightReports, AFrameSucceedsOnlyWhenAllTwelveWereAccepted) {
  const auto frame = HeadsetLightReports::Build(KnownFrame());
  for (int refuse : {-1, 1, 7, 12}) {
    CountingConnection c;
    c.refuse = refuse;
    // Send keeps going after a refusal, so all twelve reports reach the connection every time; the
    // result is true only when none was refused.
    EXPECT_EQ(HeadsetLightReports::Send(c, frame), refuse < 0) << refuse;
    EXPECT_EQ(c.sent.size(), 12u);
    EXPECT_EQ(c.sent[11].size(), 17u);
  }
}

// Due is true for a frame that differs from the last one sent, once 1000 ms have passed since
// Sent, or when the time given is earlier than the send time.
TEST(LightReportThrottle, AnUnchangedFrameGoesAgainOnlyAfterASecond) {
  const auto a = HeadsetLightReports::Build(KnownFrame());
  const auto b = HeadsetLightReports::Build({});
  LightReportThrottle t;
  EXPECT_TRUE(t.Due(a, 0));
  t.Sent(a, 0);
  EXPECT_FALSE(t.Due(a, 20));
  EXPECT_FALSE(t.Due(a, 999));
  EXPECT_TRUE(t.Due(b, 20));  // a change goes at once
  EXPECT_TRUE(t.Due(a, 1000));
  t.Sent(a, 1000);
  EXPECT_FALSE(t.Due(a, 1500));
  EXPECT_TRUE(t.Due(a, 500));  // a clock that went back does not stop the lights
}

TEST(LightReportThrottle, AFrameNeverSentIsAlwaysDue) {
  // A failed send records nothing, so the same frame is tried on the next tick.
  LightReportThrottle t;
  const auto a = HeadsetLightReports::Build(KnownFrame());
  // Without a Sent call there is no last frame to match, so Due stays true.
  EXPECT_TRUE(t.Due(a, 0));
  EXPECT_TRUE(t.Due(a, 20));
}

}  // namespace

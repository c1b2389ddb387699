/*
 * Turns a list of LED colours into the twelve output reports of one headset light frame and sends
 * them. Build first scales each LED's red, green and blue by its brightness into three rows of 13
 * values. It then copies each row into four reports: LEDs 0-6 and 7-12, in each of the two banks.
 * Send writes the reports in frame order.
 */
#include "devices/HeadsetLightReports.h"

#include <algorithm>

#include "platform/hid/HidBackend.h"

namespace devices {

namespace {
constexpr uint8_t kBanks[2] = {0x22, 0x44};
constexpr int kFirstHalf = 7;

uint8_t Component(uint8_t colour, uint8_t brightness) {
  // For example, colour 200 at brightness 128 gives 25600 >> 8 = 100, while 255 at 255 gives 254,
  // which is held at 247.
  return static_cast<uint8_t>(std::min<int>((colour * brightness) >> 8, HeadsetLightReports::kMaxComponent));
}
}  // namespace

HeadsetLightReports::Frame HeadsetLightReports::Build(const device::LedColorList& leds) {
  std::array<std::array<uint8_t, kLeds>, 3> values{};
  const size_t n = std::min<size_t>(leds.size(), kLeds);
  for (size_t i = 0; i < n; ++i) {
    values[0][i] = Component(leds[i].red, leds[i].brightness);
    values[1][i] = Component(leds[i].green, leds[i].brightness);
    values[2][i] = Component(leds[i].blue, leds[i].brightness);
  }
  Frame frame{};
  int r = 0;
  // The report index is component * 4 + bank * 2 + half. For example, report 5 is green, bank
  // 0x22, LEDs 7-12, tag 0xAE. Byte 3 and the bytes after the LEDs stay 0.
  for (int component = 0; component < 3; ++component) {
    for (uint8_t bank : kBanks) {
      for (int half = 0; half < 2; ++half) {
        Report& report = frame[static_cast<size_t>(r++)];
        report[0] = kReportId;
        report[1] = bank;
        // 0xAA-0xAC hold LEDs 0-6 of red, green, blue; 0xAD-0xAF LEDs 7-12.
        report[2] = static_cast<uint8_t>(0xAA + component + 3 * half);
        const int first = half ? kFirstHalf : 0;
        const int count = half ? kLeds - kFirstHalf : kFirstHalf;
        for (int i = 0; i < count; ++i) report[static_cast<size_t>(4 + i)] = values[static_cast<size_t>(component)][static_cast<size_t>(first + i)];
      }
    }
  }
  return frame;
}

bool HeadsetLightReports::Send(platform::hid::Connection& connection, const Frame& frame) {
  bool all = true;
  // The call comes before `&& all`, so a failed report does not stop the later reports from being
  // sent.
  for (const Report& report : frame) all = connection.SetOutputReport(report.data(), report.size()) && all;
  return all;
}

}  // namespace devices

#pragma once
// One light frame of the headset as its twelve 17-byte output reports: for
// red, green and blue in turn, LEDs 0-6 and 7-12 in bank 0x22 and again in bank
// 0x44. A component is colour x brightness >> 8, held at 247.
#include <array>
#include <cstdint>

#include "device/LedColor.h"

namespace platform::hid {
class Connection;
}

namespace devices {

class HeadsetLightReports {
 public:
  static constexpr int kLeds = 13;
  static constexpr int kReports = 12;
  static constexpr int kLength = 17;
  static constexpr uint8_t kReportId = 0xFF;
  static constexpr uint8_t kMaxComponent = 247;

  using Report = std::array<uint8_t, kLength>;
  using Frame = std::array<Report, kReports>;

  // LEDs past the list's end are dark.
  static Frame Build(const device::LedColorList& leds);
  // Sends the twelve reports in order; true only when every one was accepted.
  static bool Send(platform::hid::Connection& connection, const Frame& frame);
};

}  // namespace devices

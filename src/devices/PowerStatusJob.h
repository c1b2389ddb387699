#pragma once
// The status read of the headset and the mousepad (0x1A, 6 bytes at 0) on the
// device's command worker, shown by its power display with the main window
// told byte 4. Only while the device is open; a failed read shows nothing.
#include <array>
#include <cstdint>

namespace device {
class CQuorantUSBDevice;
}

namespace devices {

class PowerStatusJob {
 public:
  static constexpr int kLength = 6;
  using Bytes = std::array<uint8_t, kLength>;

  // Byte 3 tells the connection (1 through the receiver); a battery figure
  // above 100 is shown as 100.
  static Bytes Normalised(const Bytes& read, bool receiver);
  static void Run(device::CQuorantUSBDevice& device);
};

}  // namespace devices

/*
 * Turns the LED colour list into the device frame, scaling each colour by its brightness: red 200
 * at brightness 128 becomes 100.
 */
#include "device/LedFrame.h"

namespace device {

std::vector<uint8_t> BuildDeviceFrame(std::span<const LedColor> leds) {
  std::vector<uint8_t> frame;
  frame.reserve(leds.size() * 3);
  for (const LedColor& c : leds) {
    const Rgb s = ScaledColor(c);
    frame.push_back(s.red);
    frame.push_back(s.green);
    frame.push_back(s.blue);
  }
  return frame;
}

}  // namespace device

/*
 * Converts between the Port and Device enums, their names and their table entries. InfoOf and
 * DeviceName index the tables by enum value, so kPorts and kDeviceNames must stay in enum order.
 * Name lookups use exact, case-sensitive comparison and return nullopt when nothing matches.
 */
#include "emu/Port.h"

namespace emu {

const PortInfo& InfoOf(Port port) { return kPorts[static_cast<size_t>(port)]; }

const char* PortName(Port port) { return InfoOf(port).name; }

const char* DeviceName(Device device) { return kDeviceNames[static_cast<size_t>(device)]; }

std::optional<Port> PortFromName(const std::string& name) {
  for (const PortInfo& info : kPorts) {
    if (name == info.name) return info.port;
  }
  return std::nullopt;
}

std::optional<Device> DeviceFromName(const std::string& name) {
  for (size_t i = 0; i < kDeviceNames.size(); ++i) {
    if (name == kDeviceNames[i]) return static_cast<Device>(i);
  }
  return std::nullopt;
}

Port CablePort(Device device) {
  switch (device) {
    case Device::Keyboard: return Port::KeyboardCable;
    case Device::Mouse: return Port::MouseCable;
    case Device::Mousepad: return Port::Mousepad;
    case Device::Headset: return Port::Headset;
  }
  // Reached only for a value outside the enum; it falls back to the keyboard cable.
  return Port::KeyboardCable;
}

std::optional<Port> ReceiverPort(Device device) {
  switch (device) {
    case Device::Keyboard: return Port::KeyboardReceiver;
    case Device::Mouse: return Port::MouseReceiver;
    // The mousepad and the headset have no receiver.
    default: return std::nullopt;
  }
}

}  // namespace emu

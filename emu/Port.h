#pragma once
// The emulated devices and the USB plugs they appear on.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace emu {

// One firmware model each; the keyboard and the mouse are reachable on their
// cable and through their receiver.
enum class Device { Keyboard, Mouse, Mousepad, Headset };
inline constexpr int kDeviceCount = 4;

// Something that can be plugged into the computer: a cable or a receiver.
enum class Port { KeyboardCable, KeyboardReceiver, MouseCable, MouseReceiver, Mousepad, Headset };
inline constexpr int kPortCount = 6;

// How the interfaces of a port are laid out (see ReportDescriptors).
enum class InterfaceLayout { KeyboardLike, MouseLike, PadLike, HeadsetLike };

struct PortInfo {
  Port port;
  const char* name;      // used by the state file, the trace and demo commands
  Device device;
  bool receiver;         // traffic goes over the air to the device
  uint16_t vendorId;
  uint16_t productId;
  uint16_t version;
  InterfaceLayout layout;
};

inline constexpr std::array<PortInfo, kPortCount> kPorts = {{
    {Port::KeyboardCable, "keyboard", Device::Keyboard, false, 0x3A6D, 0x6C21, 0x0105, InterfaceLayout::KeyboardLike},
    {Port::KeyboardReceiver, "keyboard-receiver", Device::Keyboard, true, 0x3A6D, 0x6C22, 0x0102,
     InterfaceLayout::KeyboardLike},
    {Port::MouseCable, "mouse", Device::Mouse, false, 0x3A6D, 0x4E31, 0x0103, InterfaceLayout::MouseLike},
    {Port::MouseReceiver, "mouse-receiver", Device::Mouse, true, 0x3A6D, 0x4E32, 0x0102, InterfaceLayout::MouseLike},
    {Port::Mousepad, "mousepad", Device::Mousepad, false, 0x3A6D, 0x7B01, 0x0101, InterfaceLayout::PadLike},
    {Port::Headset, "headset", Device::Headset, false, 0x0000, 0x0000, 0x0100, InterfaceLayout::HeadsetLike},
}};

inline constexpr std::array<const char*, kDeviceCount> kDeviceNames = {"keyboard", "mouse", "mousepad", "headset"};

const PortInfo& InfoOf(Port port);
const char* PortName(Port port);
const char* DeviceName(Device device);
std::optional<Port> PortFromName(const std::string& name);
std::optional<Device> DeviceFromName(const std::string& name);
// The cable port of a device (the only port of the mousepad and the headset).
Port CablePort(Device device);
// The receiver port of a wireless device.
std::optional<Port> ReceiverPort(Device device);

}  // namespace emu

#pragma once
// The device kinds the program builds pages for. A receiver type (9, 6) has
// no row of its own and uses its cable partner's.
#include <cstdint>
#include <span>

namespace device {

struct DeviceKind {
  const char* kindText;  // also the user data sub-folder name
  uint16_t vendorId;
  uint16_t productId;
  int type;
  const char* pageLayout;
  const char* lightName;
  int ledCount;
  int keyCount;
  bool wirelessCapable;
  int kindNumber;
};

inline constexpr const char kDeviceOptionLayout[] = "XML\\CustomControlXML\\DeviceOption.xml";
inline constexpr const char kDeviceOptionGroup[] = "tab_header_device";
inline constexpr const char kPowerContainer[] = "device_power_switch";

inline constexpr DeviceKind kDeviceKinds[4] = {
    {"mouse", 0x3A6D, 0x4E31, 2, "XML\\DeviceXml\\mousedevice.xml", "tavir_light", 15, 11, true, 1},
    {"keyboard", 0x3A6D, 0x6C21, 1, "XML\\DeviceXml\\keyboarddevice.xml", "tavir_light", 170, 170, true, 0},
    {"MousePad", 0x3A6D, 0x7B01, 3, "XML\\DeviceXml\\mousepaddevice.xml", "tavir_light", 15, 0, false, 2},
    {"HD", 0x0000, 0x0000, 7, "XML\\DeviceXml\\hs6533device.xml", "tavir_light", 13, 0, false, 3},
};

}  // namespace device

namespace device {

// First kind whose vendor id, product id and type all equal these, or -1. Only cable
// identities match; callers pass a receiver row's cable partner (see CMainWnd::IdentityFor).
inline int FindDeviceKind(uint16_t vendorId, uint16_t productId, int type) {
  for (int i = 0; i < 4; ++i) {
    const DeviceKind& k = kDeviceKinds[i];
    if (k.vendorId == vendorId && k.productId == productId && k.type == type) return i;
  }
  return -1;
}

}  // namespace device

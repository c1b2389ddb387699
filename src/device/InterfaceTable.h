#pragma once
// The HID interfaces the program supports: a command interface and a
// consumer-control interface per device, and the same pair again on the
// 2.4 GHz receiver for the wireless models.
#include <array>
#include <cstdint>
#include <string>

namespace device {

// Device type codes.
inline constexpr int kTypeKeyboard = 1;
inline constexpr int kTypeKeyboardReceiver = 9;
inline constexpr int kTypeMouse = 2;
inline constexpr int kTypeMouseReceiver = 6;
inline constexpr int kTypeMousePad = 3;
inline constexpr int kTypeHeadset = 7;

// Interface roles.
inline constexpr uint16_t kRoleCommand = 0;
inline constexpr uint16_t kRoleConsumer = 0xFF;

inline constexpr uint16_t kVendorId = 0x3A6D;
inline constexpr int kNoPartner = -1;

struct InterfaceRecord {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t type = 0;
  uint16_t role = 0;
  bool present = false;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  bool hasPartner = false;
  int partner = kNoPartner;
  std::string path;

  // The identity test: presence, partner and path do not take part.
  bool SameIdentity(const InterfaceRecord& o) const {
    return vendorId == o.vendorId && productId == o.productId && interfaceNumber == o.interfaceNumber &&
           collectionNumber == o.collectionNumber && type == o.type && role == o.role && usagePage == o.usagePage &&
           usage == o.usage;
  }
  bool IsReceiverType() const { return type == kTypeKeyboardReceiver || type == kTypeMouseReceiver; }
};

inline constexpr int kInterfaceCount = 11;

// The static table; the main window keeps a working copy.
inline const std::array<InterfaceRecord, kInterfaceCount>& InterfaceTable() {
  static const std::array<InterfaceRecord, kInterfaceCount> table = {{
      {kVendorId, 0x6C21, 1, 4, kTypeKeyboard, kRoleCommand, false, 0xFF1C, 0x92, true, 2, {}},
      {kVendorId, 0x6C21, 1, 3, kTypeKeyboard, kRoleConsumer, false, 0x0C, 1, true, 3, {}},
      {kVendorId, 0x6C22, 1, 4, kTypeKeyboardReceiver, kRoleCommand, false, 0xFF1C, 0x92, true, 0, {}},
      {kVendorId, 0x6C22, 1, 3, kTypeKeyboardReceiver, kRoleConsumer, false, 0x0C, 1, true, 1, {}},
      {kVendorId, 0x4E31, 1, 4, kTypeMouse, kRoleCommand, false, 0xFF1C, 0x92, true, 6, {}},
      {kVendorId, 0x4E31, 1, 3, kTypeMouse, kRoleConsumer, false, 0x0C, 1, true, 7, {}},
      {kVendorId, 0x4E32, 1, 4, kTypeMouseReceiver, kRoleCommand, false, 0xFF1C, 0x92, true, 4, {}},
      {kVendorId, 0x4E32, 1, 3, kTypeMouseReceiver, kRoleConsumer, false, 0x0C, 1, true, 5, {}},
      {kVendorId, 0x7B01, 1, 4, kTypeMousePad, kRoleCommand, false, 0xFF1C, 0x92, false, kNoPartner, {}},
      {kVendorId, 0x7B01, 1, 3, kTypeMousePad, kRoleConsumer, false, 0x0C, 1, false, kNoPartner, {}},
      {0x0000, 0x0000, 3, 0, kTypeHeadset, kRoleCommand, false, 0x0C, 1, false, kNoPartner, {}},
  }};
  return table;
}

// First row with these values, or -1.
inline int FindInterfaceRow(uint16_t vendorId, uint16_t productId, int type, int role) {
  const auto& t = InterfaceTable();
  for (int i = 0; i < kInterfaceCount; ++i)
    if (t[i].vendorId == vendorId && t[i].productId == productId && t[i].type == type && t[i].role == role) return i;
  return -1;
}

}  // namespace device

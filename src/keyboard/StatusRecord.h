#pragma once
// The keyboard's 6-byte status record (command 0x1A, address 0): battery
// percentage, charge state, link byte, a byte for the main window, phone type.
#include <array>
#include <cstdint>

class CommandLink;

namespace keyboard {

class StatusRecord {
 public:
  static constexpr int kLength = 6;
  static constexpr int kNotPolled = 0;

  using Bytes = std::array<uint8_t, kLength>;

  StatusRecord() = default;
  explicit StatusRecord(const Bytes& bytes) : m_bytes(bytes) {}

  // Only while open, not hidden to the tray and, through the receiver, with the
  // keyboard reachable (0x1A after 0xAA); byte 3 then tells the receiver. The
  // result code; the record changes only on success.
  int Poll(CommandLink& link, bool windowHidden);

  const Bytes& Raw() const { return m_bytes; }
  // Percentage held to 0..100 for display.
  int Battery() const { return m_bytes[0] > 100 ? 100 : m_bytes[0]; }
  // 0 powered, 1 charging, 2 on battery.
  int ChargeState() const { return m_bytes[1]; }
  bool IsThroughReceiver() const { return m_bytes[3] != 0; }
  // wParam of main-window message 3329.
  int MainWindowByte() const { return m_bytes[4]; }
  int PhoneType() const { return m_bytes[5]; }

 private:
  Bytes m_bytes{};
};

}  // namespace keyboard

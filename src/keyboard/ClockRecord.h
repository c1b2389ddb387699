#pragma once
// The keyboard's clock: second, minute, hour, weekday (0 = Sunday), day,
// month, year modulo 100, each packed BCD (tens in the high nibble).
#include <QDateTime>
#include <array>
#include <cstdint>

class CommandLink;

namespace keyboard {

class ClockRecord {
 public:
  static constexpr int kLength = 7;
  static constexpr int kProfileStride = 64;

  using Bytes = std::array<uint8_t, kLength>;

  // Values outside 0..99 are clamped first.
  static uint8_t ToBcd(int value);
  static Bytes Build(const QDateTime& time);
  static Bytes Now() { return Build(QDateTime::currentDateTime()); }

  // In a configuration bracket: command 0x29, 7 bytes at offset profile·64. The write's result.
  static int Write(CommandLink& link, int profile, const Bytes& record);
};

}  // namespace keyboard

/*
 * Packs a date and time into the keyboard's seven BCD clock bytes and writes them for one profile
 * inside a configuration bracket.
 */
#include "keyboard/ClockRecord.h"

#include <algorithm>

#include "device/CommandLink.h"

namespace keyboard {

// Clamping keeps both nibbles decimal: 42 becomes 0x42, and 123 is clamped to 99 and becomes 0x99.
uint8_t ClockRecord::ToBcd(int value) {
  value = std::clamp(value, 0, 99);
  return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

ClockRecord::Bytes ClockRecord::Build(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return {ToBcd(clock.second()),       ToBcd(clock.minute()), ToBcd(clock.hour()),
          ToBcd(date.dayOfWeek() % 7),  // Qt counts Monday 1 .. Sunday 7
          ToBcd(date.day()),           ToBcd(date.month()),   ToBcd(date.year() % 100)};
}

// EndConfiguration runs whatever the write returns, so the bracket never stays open.
int ClockRecord::Write(CommandLink& link, int profile, const Bytes& record) {
  link.BeginConfiguration();
  const int result = link.WriteClockBlock(profile * kProfileStride, record.data(), kLength);
  link.EndConfiguration();
  return result;
}

}  // namespace keyboard

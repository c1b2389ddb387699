#pragma once
// The 64-byte command report as the firmware sees it: byte positions, codes,
// answer status values and the checksum.
#include <array>
#include <cstddef>
#include <cstdint>

namespace emu {

class CommandReport {
 public:
  static constexpr size_t kSize = 64;
  static constexpr uint8_t kReportId = 0x04;
  static constexpr size_t kMaxPayload = 56;
  // Largest payload one over-the-air packet of a receiver carries.
  static constexpr size_t kReceiverPayload = 24;

  enum Byte : size_t { kId = 0, kSumLow = 1, kSumHigh = 2, kCode = 3, kLength = 4, kOffsetLow = 5, kOffsetHigh = 6,
                       kStatus = 7, kPayload = 8 };

  enum Code : uint8_t {
    kBeginConfig = 0x01, kEndConfig = 0x02, kReadInfo = 0x03, kReadConfig = 0x05, kWriteConfig = 0x06,
    kReadKeyTable = 0x07, kWriteKeyTable = 0x09, kReadIndexed = 0x0A, kWriteIndexed = 0x0B, kLightFrame = 0x12,
    kWriteMacro = 0x15, kWriteData56 = 0x17, kReadStatus = 0x1A, kReadLedTable = 0x1B, kResumeLighting = 0x1C,
    kScreenData = 0x21, kBeginScreen = 0x23, kWriteClock = 0x29, kLinkCheck = 0xAA,
  };

  // Answer status byte: accepted, refused (unknown command, bad checksum, wrong
  // state or value), out of range (offset and length beyond the memory).
  static constexpr uint8_t kStatusOk = 0x00;
  static constexpr uint8_t kStatusRefused = 0xFF;
  static constexpr uint8_t kStatusOutOfRange = 0xFE;
  // Byte 3 of a receiver's answer when the wireless device cannot be reached.
  static constexpr uint8_t kUnreachable = 0xAA;

  using Bytes = std::array<uint8_t, kSize>;

  // Sum of bytes 3..63 kept in 16 bits.
  static uint16_t Checksum(const Bytes& report);
  static bool ChecksumValid(const Bytes& report);
  // Writes the checksum into bytes 1 and 2.
  static void Seal(Bytes& report);
  static uint16_t Offset16(const Bytes& report);
  // Offset with bits 16..23 from byte 7 (screen data).
  static uint32_t Offset24(const Bytes& report);
  // Commands that carry no length and offset.
  static bool IsSimple(uint8_t code);
};

}  // namespace emu

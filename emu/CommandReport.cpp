/*
 * Builds and checks the additive checksum of a 64-byte command report and reads its little-endian
 * offset fields; any byte changed after Seal invalidates bytes 1 and 2.
 */
#include "emu/CommandReport.h"

namespace emu {

uint16_t CommandReport::Checksum(const Bytes& report) {
  uint32_t sum = 0;
  // Skips the id and checksum bytes; 61 bytes of at most 255 sum to at most 15555, so the 16-bit
  // cast never truncates.
  for (size_t i = kCode; i < kSize; ++i) sum += report[i];
  return static_cast<uint16_t>(sum);
}

bool CommandReport::ChecksumValid(const Bytes& report) {
  return Checksum(report) == static_cast<uint16_t>(report[kSumLow] | (report[kSumHigh] << 8));
}

void CommandReport::Seal(Bytes& report) {
  const uint16_t sum = Checksum(report);
  report[kSumLow] = static_cast<uint8_t>(sum & 0xFF);
  report[kSumHigh] = static_cast<uint8_t>(sum >> 8);
}

uint16_t CommandReport::Offset16(const Bytes& report) {
  return static_cast<uint16_t>(report[kOffsetLow] | (report[kOffsetHigh] << 8));
}

uint32_t CommandReport::Offset24(const Bytes& report) {
  return static_cast<uint32_t>(Offset16(report)) | (static_cast<uint32_t>(report[kStatus]) << 16);
}

bool CommandReport::IsSimple(uint8_t code) {
  return code == kBeginConfig || code == kEndConfig || code == kResumeLighting || code == kBeginScreen ||
         code == kLinkCheck;
}

}  // namespace emu

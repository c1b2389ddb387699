// Multi-report flows and what they leave in device memory.
#include "EmuTestSupport.h"
#include "emu/HeadsetFirmware.h"

namespace emu::test {
namespace {

// Reads `total` bytes with one report per `chunk` bytes; returns the bytes and
// checks every report echoes its length and offset.
std::vector<uint8_t> ChunkedRead(EmuFixture& f, platform::hid::Connection& link, uint8_t code, size_t total,
                                 size_t chunk, size_t* reports) {
  // Each report asks for the smaller of chunk and the bytes left: 37 bytes in 24-byte chunks gives
  // 24, then 13. The length is cast to uint8_t, so chunk must fit in a byte.
  std::vector<uint8_t> out;
  *reports = 0;
  for (size_t offset = 0; offset < total; offset += chunk) {
    const uint8_t n = static_cast<uint8_t>(std::min(chunk, total - offset));
    const Report a = f.Exchange(link, MakeRequest(code, n, static_cast<uint32_t>(offset)));
    EXPECT_EQ(a[7], 0);
    EXPECT_EQ(a[4], n);
    // Only the low 16 bits of the offset are echoed, because answer byte 7 carries the status.
    EXPECT_EQ(a[5] | a[6] << 8, static_cast<int>(offset));
    out.insert(out.end(), a.begin() + 8, a.begin() + 8 + n);
    ++*reports;
  }
  return out;
}

// The 37-byte block fits one 56-byte report on the cable but needs two reports of at most 24 bytes
// through the receiver, and both reads must match the emulator's stored block.
TEST_F(EmuFixture, InformationBlockIsTheSameOnCableAndThroughReceiver) {
  auto cable = OpenCommand(Port::KeyboardCable);
  auto receiver = OpenCommand(Port::KeyboardReceiver);
  size_t cableReports = 0, receiverReports = 0;
  const auto viaCable = ChunkedRead(*this, *cable, 0x03, 37, 56, &cableReports);
  const auto viaReceiver = ChunkedRead(*this, *receiver, 0x03, 37, 24, &receiverReports);
  EXPECT_EQ(cableReports, 1u);
  EXPECT_EQ(receiverReports, 2u);
  EXPECT_EQ(viaCable, viaReceiver);
  EXPECT_EQ(viaCable, emulator->Memory(Device::Keyboard, "info"));
}

// A mode byte of 0xFE leaves config[1] unchanged, while the byte after it still takes the new
// value 4.
TEST_F(EmuFixture, ConfigurationWriteKeepsModeForNoChangeCode) {
  auto link = OpenCommand(Port::KeyboardCable);
  // Record of profile 0 with mode 0x0C, then a write whose mode byte is 0xFE.
  EXPECT_EQ(Exchange(*link, MakeRequest(0x06, 3, 0, {0, 0x0C, 3}))[7], 0);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x06, 3, 0, {0, 0xFE, 4}))[7], 0);
  const auto config = emulator->Memory(Device::Keyboard, "config");
  EXPECT_EQ(config[1], 0x0C);
  EXPECT_EQ(config[2], 4);
}

// The mode 0x40 is refused with 0xFF, and byte 66 keeps its starting value of 5, so nothing from
// the chunk is stored.
TEST_F(EmuFixture, RefusedChunkStoresNothing) {
  auto link = OpenCommand(Port::KeyboardCable);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x06, 3, 64, {1, 0x40, 2}))[7], 0xFF);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config")[64 + 2], 5);
}

// The 7-byte clock record written at offset 64 must appear unchanged in memory bytes 64 to 70.
TEST_F(EmuFixture, ClockWriteStoresBcdRecordAtProfileOffset) {
  auto link = OpenCommand(Port::KeyboardCable);
  const std::vector<uint8_t> clock = {0x59, 0x30, 0x23, 0x06, 0x31, 0x12, 0x99};
  EXPECT_EQ(Exchange(*link, MakeRequest(0x29, 7, 64, clock))[7], 0);
  const auto memory = emulator->Memory(Device::Keyboard, "clock");
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 64, memory.begin() + 71), clock);
}

// Command 0x23 opens the upload, then 0x21 writes at a 24-bit offset. Here 0x010038 puts 0x01 in
// request byte 7. The frame slots are 65536 bytes apart, so 80 × 65536 is the first byte past
// them. After 0x02, a data write is refused again.
TEST_F(EmuFixture, ScreenUploadUsesTwentyFourBitOffsetsUntilEndOfConfiguration) {
  auto link = OpenCommand(Port::KeyboardCable);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x23))[7], 0);
  const uint32_t offset = 0x010000 + 56;  // second frame slot
  EXPECT_EQ(Exchange(*link, MakeRequest(0x21, 4, offset, {0xF8, 0x00, 0x00, 0x1F}))[7], 0);
  const auto screen = emulator->Memory(Device::Keyboard, "screen");
  ASSERT_GE(screen.size(), offset + 4);
  EXPECT_EQ(screen[offset], 0xF8);
  EXPECT_EQ(screen[offset + 3], 0x1F);
  // Past the 80 frame slots.
  EXPECT_EQ(Exchange(*link, MakeRequest(0x21, 4, 80u * 65536u))[7], 0xFE);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x02))[7], 0);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x21, 4, 0, {1, 2, 3, 4}))[7], 0xFF);
}

// Each write, sent through the receiver, lands at its request offset in its own memory. The
// colours write at 512 × 7 = 3584 puts its third byte at 3586.
TEST_F(EmuFixture, LightingFrameAndKeyTableAndMacroLandInTheirMemories) {
  auto link = OpenCommand(Port::KeyboardReceiver);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x12, 3, 24, {1, 2, 3}))[7], 0);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x09, 3, 3, {0x70, 0x00, 0x00}))[7], 0);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x15, 4, 0, {0xAA, 0x55, 0x10, 0x00}))[7], 0);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x0B, 3, 512 * 7, {9, 8, 7}))[7], 0);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "frame")[24], 1);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "keys")[3], 0x70);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "macro")[1], 0x55);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "colours")[512 * 7 + 2], 7);
}

// The headset is driven by a 17-byte output report rather than a command exchange. Report bytes 4
// to 9 set the green of LEDs 7 to 12 in the bank starting at 3 × kLedCount, and changing report
// byte 1 from 0x44 to 0x33 makes the report refused.
TEST_F(EmuFixture, HeadsetLightReportsSetLedColours) {
  emulator->Plug(Port::Headset);
  auto link = OpenRole(Port::Headset, CollectionRole::Command);
  uint8_t report[17] = {0xFF, 0x44, 0xAE, 0x00, 10, 11, 12, 13, 14, 15};
  EXPECT_TRUE(link->SetOutputReport(report, sizeof report));
  const auto light = emulator->Memory(Device::Headset, "light");
  const size_t bank = 3 * HeadsetFirmware::kLedCount;
  EXPECT_EQ(light[bank + 3 * 7 + 1], 10);   // green of LED 7
  EXPECT_EQ(light[bank + 3 * 12 + 1], 15);  // green of LED 12
  report[1] = 0x33;
  EXPECT_FALSE(link->SetOutputReport(report, sizeof report));
}

}  // namespace
}  // namespace emu::test

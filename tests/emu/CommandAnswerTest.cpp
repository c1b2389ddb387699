// Answers of the firmware models to single command reports.
#include <utility>

#include "EmuTestSupport.h"
#include "emu/KeyboardFirmware.h"

namespace emu::test {
namespace {

// Each case is one request (port, command code, length, offset and payload) plus the status
// expected back and spot checks of answer payload bytes, indexed from the payload start.
struct AnswerCase {
  const char* name;
  Port port;
  uint8_t code;
  uint8_t length;
  uint32_t offset;
  std::vector<uint8_t> payload;
  uint8_t status;
  std::vector<std::pair<size_t, uint8_t>> expected;  // answer payload index, value
};

class CommandAnswer : public EmuFixture, public ::testing::WithParamInterface<AnswerCase> {};

// The answer echoes report id 0x04 and the code in byte 3. Byte 7, which holds the offset's top
// byte in a request, carries the status, and the payload starts at byte 8.
TEST_P(CommandAnswer, AnswersWithEchoStatusAndPayload) {
  const AnswerCase& c = GetParam();
  auto link = OpenCommand(c.port);
  ASSERT_TRUE(link);
  const Report answer = Exchange(*link, MakeRequest(c.code, c.length, c.offset, c.payload));
  EXPECT_EQ(answer[0], 0x04);
  EXPECT_EQ(answer[3], c.code);
  EXPECT_EQ(answer[7], c.status);
  for (const auto& [index, value] : c.expected) {
    EXPECT_EQ(answer[8 + index], value) << "payload byte " << index;
  }
}

// In these cases 0x00 accepts, and 0xFE answers ranges outside a block or larger than the port
// allows. For example, a key table of 3 × 132 = 396 bytes rejects offset 390 with length 12, and
// 37 bytes exceed the receiver's 24. 0xFF answers unknown commands and refused contents, such as
// clock byte 0x1A, which is not BCD. The receiver's second chunk starts at 24, so its index 7 is
// block byte 31.
const AnswerCase kCases[] = {
    {"KeyboardInfoOnCable", Port::KeyboardCable, 0x03, 37, 0, {}, 0x00,
     {{5, 132}, {6, 32}, {31, 240}, {32, 135}, {35, 80}, {36, 0}}},
    {"KeyboardInfoFirstReceiverChunk", Port::KeyboardReceiver, 0x03, 24, 0, {}, 0x00, {{5, 132}, {6, 32}}},
    {"KeyboardInfoSecondReceiverChunk", Port::KeyboardReceiver, 0x03, 13, 24, {}, 0x00,
     {{7, 240}, {8, 135}, {11, 80}, {12, 0}}},
    {"ReceiverRefusesCableSizedChunk", Port::KeyboardReceiver, 0x03, 37, 0, {}, 0xFE, {}},
    {"InfoPastItsEnd", Port::KeyboardCable, 0x03, 8, 32, {}, 0xFE, {}},
    {"EscapeAtMatrixZero", Port::KeyboardCable, 0x07, 3, 0, {}, 0x00, {{0, 0x20}, {1, 0x00}, {2, 0x29}}},
    {"GraveAccentStartsRowOne", Port::KeyboardCable, 0x07, 3, 3 * 22, {}, 0x00, {{0, 0x20}, {1, 0x00}, {2, 0x35}}},
    {"KeyTableEndsAtThreeN", Port::KeyboardCable, 0x07, 12, 390, {}, 0xFE, {}},
    {"LedTableSerpentine", Port::KeyboardCable, 0x1B, 24, 22, {}, 0x00, {{0, 41}, {20, 21}, {21, 0xFF}}},
    {"LedTableEndsAtN", Port::KeyboardCable, 0x1B, 8, 128, {}, 0xFE, {}},
    {"ActiveProfile", Port::KeyboardCable, 0x05, 1, 0, {}, 0x00, {{0, 0}}},
    {"ProfileTwoRecord", Port::KeyboardCable, 0x05, 49, 128, {}, 0x00, {{0, 2}, {1, 0x01}, {43, 100}}},
    {"StatusOnCableCharges", Port::KeyboardCable, 0x1A, 6, 0, {}, 0x00, {{0, 80}, {1, 1}, {3, 0}}},
    {"StatusPastSixBytes", Port::KeyboardCable, 0x1A, 7, 0, {}, 0xFE, {}},
    {"CustomColourGroupOne", Port::KeyboardCable, 0x0A, 3, 512, {}, 0x00, {{0, 0x00}, {1, 0xFF}, {2, 0x00}}},
    {"UnknownCommand", Port::KeyboardCable, 0x40, 0, 0, {}, 0xFF, {}},
    {"LinkCheckOnCableIsUnknown", Port::KeyboardCable, 0xAA, 0, 0, {}, 0xFF, {}},
    {"ScreenDataNeedsBegin", Port::KeyboardCable, 0x21, 4, 0, {1, 2, 3, 4}, 0xFF, {}},
    {"ClockRejectsNonBcd", Port::KeyboardCable, 0x29, 7, 0, {0x00, 0x00, 0x1A, 0x01, 0x01, 0x01, 0x24}, 0xFF, {}},
    {"ClockOutsideRecord", Port::KeyboardCable, 0x29, 2, 7, {0x00, 0x00}, 0xFE, {}},
    {"KeyboardRefusesUnknownEffect", Port::KeyboardCable, 0x06, 2, 64, {1, 0x1F}, 0xFF, {}},
    {"KeyboardRefusesProfileBeyondFour", Port::KeyboardCable, 0x06, 1, 0, {4}, 0xFF, {}},
    {"MouseInfo", Port::MouseCable, 0x03, 37, 0, {}, 0x00,
     {{5, 11}, {6, 16}, {9, 0x25}, {10, 0x33}, {11, 100}, {12, 130}, {14, 100}}},
    {"MouseButtonsBackBeforeForward", Port::MouseCable, 0x07, 15, 0, {}, 0x00,
     {{0, 0x10}, {1, 0x01}, {9, 0x10}, {10, 0x08}, {12, 0x10}, {13, 0x10}}},
    {"MouseProfileRecordStages", Port::MouseReceiver, 0x05, 24, 0, {}, 0x00, {{1, 0x01}, {12, 1}, {14, 1}, {16, 3}}},
    {"MouseRecoilFullChunkThroughReceiver", Port::MouseReceiver, 0x17, 56, 0, std::vector<uint8_t>(56, 7), 0x00, {}},
    {"MouseRefusesEffectZero", Port::MouseCable, 0x06, 2, 128, {1, 0x00}, 0xFF, {}},
    {"MouseHasNoScreen", Port::MouseCable, 0x23, 0, 0, {}, 0xFF, {}},
    {"MousepadActiveProfile", Port::Mousepad, 0x05, 21, 0, {}, 0x00, {{0, 0}, {1, 0x01}}},
    {"MousepadHasNoKeyTable", Port::Mousepad, 0x07, 3, 0, {}, 0xFF, {}},
    {"HeadsetStatus", Port::Headset, 0x1A, 6, 0, {}, 0x00, {{0, 75}, {1, 2}}},
    {"HeadsetAcceptsEffectNine", Port::Headset, 0x06, 2, 64, {1, 0x09}, 0x00, {}},
};

// The name generator uses each case's name, which must therefore be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Models, CommandAnswer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmuFixture, BadChecksumIsRefusedAndChangesNothing) {
  auto link = OpenCommand(Port::KeyboardCable);
  // This is a write of value 4 at config offset 66. Flipping bit 0 of the checksum's low byte
  // makes the checksum mismatch, so the byte must keep its prior value of 5.
  Report request = MakeRequest(0x06, 1, 64 + 2, {4});
  request[1] ^= 0x01;
  EXPECT_EQ(Exchange(*link, request)[7], 0xFF);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config")[64 + 2], 5);
}

// Every key with a factory code has a matrix position holding that code and an
// LED slot; positions and slots are unique and fit the 3N <= 512 rule.
TEST_F(EmuFixture, KeyTablesGiveEveryFactoryKeyAPositionAndSlot) {
  // n is taken from info byte 5. The key table holds 3 bytes per matrix position, and leds maps
  // each position to an LED slot.
  const std::vector<uint8_t> keys = emulator->Memory(Device::Keyboard, "keys");
  const std::vector<uint8_t> leds = emulator->Memory(Device::Keyboard, "leds");
  const std::vector<uint8_t> info = emulator->Memory(Device::Keyboard, "info");
  const int n = info[5];
  ASSERT_LE(3 * n, 512);
  ASSERT_EQ(keys.size(), static_cast<size_t>(3 * n));
  std::vector<int> positionUse(n, 0), slotUse(n, 0);
  const auto& factory = KeyboardFirmware::FactoryCodes();
  for (int j = 0; j < KeyboardFirmware::kKeyCount; ++j) {
    const auto& code = factory[static_cast<size_t>(j)];
    // A factory code of 0x20 0x00 0x00 excludes the key from the check.
    if (code[0] == 0x20 && code[1] == 0 && code[2] == 0) continue;
    const uint8_t pos = KeyboardFirmware::MatrixOfKey(j);
    ASSERT_LT(pos, n) << "key " << j;
    // The first position holding the code is this one (the program scans from 0).
    int first = -1;
    // Scanning from position 0 means an identical code stored earlier would be found first and
    // fail the comparison.
    for (int k = 0; k < n && first < 0; ++k) {
      if (keys[3 * k] == code[0] && keys[3 * k + 1] == code[1] && keys[3 * k + 2] == code[2]) first = k;
    }
    EXPECT_EQ(first, pos) << "key " << j;
    ++positionUse[pos];
    ASSERT_LT(leds[pos], n) << "key " << j;
    EXPECT_EQ(leds[pos], KeyboardFirmware::LedOfKey(j));
    ++slotUse[leds[pos]];
  }
  // A count above 1 means two keys share a matrix position or an LED slot; unused entries stay 0.
  for (int k = 0; k < n; ++k) {
    EXPECT_LE(positionUse[k], 1);
    EXPECT_LE(slotUse[k], 1);
  }
  EXPECT_EQ(KeyboardFirmware::LedOfKey(0), 0);  // Escape is the first LED
}

}  // namespace
}  // namespace emu::test

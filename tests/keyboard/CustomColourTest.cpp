/*
 * Tests how per-key colours become LED frames. Paint and Fill edit a Colours array indexed by key.
 * Build and BuildPainted lay that array out as three bytes per LED slot, using the key-to-slot map
 * in KeyMaps. ReadInto goes the other way, from a block of bytes back to keys. The emulator tests
 * write and read these frames on a simulated keyboard, and finally poll StatusRecord over the
 * cable and then over the receiver.
 */
#include "RecordsTestSupport.h"
#include "emu/KeyboardFirmware.h"
#include "keyboard/CustomColourFrame.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/DeviceSetup.h"
#include "keyboard/StatusRecord.h"

namespace {

using keyboard::CustomColourFrame;
using keyboard::DefaultKeyTable;
using keyboard::KeyMaps;
using Colour = CustomColourFrame::Colour;

// Every test colour is fully opaque, because frames carry only three bytes and a colour read back
// gets alpha 255.
constexpr Colour kRed{255, 0, 0, 255};
constexpr Colour kGreen{0, 255, 0, 255};
constexpr Colour kBlue{0, 0, 255, 255};

std::vector<uint8_t> SlotOf(const std::vector<uint8_t>& frame, int slot) {
  // Slot n takes bytes 3n to 3n + 2 of a frame.
  return std::vector<uint8_t>(frame.begin() + 3 * slot, frame.begin() + 3 * slot + 3);
}

// Maps of a small keyboard: key j at position j with the LED slots given.
KeyMaps SmallMaps(const std::vector<uint8_t>& leds) {
  std::vector<uint8_t> codes;
  for (size_t j = 0; j < leds.size(); ++j) {
    // Each key gets its factory three-byte code; only the LED list decides the slots in these
    // maps.
    const auto c = DefaultKeyTable::Code(static_cast<int>(j));
    codes.insert(codes.end(), {c.type, c.param1, c.param2});
  }
  KeyMaps maps;
  maps.Build(codes.data(), leds.data(), static_cast<int>(leds.size()));
  return maps;
}

TEST(CustomColourPaint, BackslashAlsoPaintsKey62AndNothingElseDoes) {
  CustomColourFrame::Colours colours{};
  // Key 55 also paints key 62, but painting 62 does not touch 55. Indices 170 and -1 are refused
  // with false.
  ASSERT_TRUE(CustomColourFrame::Paint(colours, 55, kGreen));
  EXPECT_EQ(colours[55], kGreen);
  EXPECT_EQ(colours[62], kGreen);
  ASSERT_TRUE(CustomColourFrame::Paint(colours, 62, kRed));
  EXPECT_EQ(colours[55], kGreen);
  EXPECT_EQ(colours[62], kRed);
  EXPECT_FALSE(CustomColourFrame::Paint(colours, 170, kRed));
  EXPECT_FALSE(CustomColourFrame::Paint(colours, -1, kRed));
  CustomColourFrame::Fill(colours, kBlue);
  for (const Colour& c : colours) EXPECT_EQ(c, kBlue);
}

TEST(CustomColourFrameBuild, PaintedFrameTakesKeyZeroAlwaysAndNoOtherKeyOnSlotZero) {
  // Keys 0 and 1 share slot 0 and key 2 has slot 1. In a three-slot frame, slot 2 stays black.
  const KeyMaps maps = SmallMaps({0, 0, 1});
  CustomColourFrame::Colours colours{};
  colours[0] = kRed;
  colours[1] = kGreen;
  colours[2] = kBlue;
  // BuildPainted lets only key 0 fill slot 0, so key 1's green is dropped.
  EXPECT_EQ(CustomColourFrame::BuildPainted(colours, maps, 3), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 0}));
  // The plain frame writes every key at its slot, the later one winning.
  EXPECT_EQ(CustomColourFrame::Build(colours, maps, 3), (std::vector<uint8_t>{0, 255, 0, 0, 0, 255, 0, 0, 0}));
}

TEST(CustomColourFrameBuild, SlotsOutsideTheFrameAreSkipped) {
  // Slot 200 is past a three-slot frame, so key 1 is skipped by both builders and by ReadInto
  // alike.
  const KeyMaps maps = SmallMaps({0, 200, 2});
  CustomColourFrame::Colours colours{};
  colours.fill(kRed);
  const auto frame = CustomColourFrame::Build(colours, maps, 3);
  EXPECT_EQ(frame, (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 255, 0, 0}));
  EXPECT_EQ(CustomColourFrame::BuildPainted(colours, maps, 3), frame);
  CustomColourFrame::Colours read{};
  const std::vector<uint8_t> block(512, 7);
  // Only three slots are read from the 512-byte block of 7s. Key 1 keeps its empty colour because
  // its slot is out of range.
  CustomColourFrame::ReadInto(block.data(), 3, maps, read);
  EXPECT_EQ(read[0], (Colour{7, 7, 7, 255}));
  EXPECT_EQ(read[1], Colour{});
  EXPECT_EQ(read[2], (Colour{7, 7, 7, 255}));
}

class CustomColourOnEmulator : public recordtest::KeyboardOnEmulator {
 protected:
  void SetUp() override {
    KeyboardOnEmulator::SetUp();
    // The device setup is read first so Maps() holds the keyboard's real key-to-slot table.
    ASSERT_EQ(setup.Read(link), 1);
  }
  keyboard::DeviceSetup setup;
};

TEST_F(CustomColourOnEmulator, PaintingBackslashLightsBothOfItsLeds) {
  CustomColourFrame::Colours colours{};
  CustomColourFrame::Paint(colours, 55, kGreen);
  // 132 slots, the keyboard's full frame.
  ASSERT_EQ(CustomColourFrame::WriteFrame(link, CustomColourFrame::BuildPainted(colours, setup.Maps(), 132)), 1);
  const auto memory = Memory("colours");
  EXPECT_EQ(SlotOf(memory, emu::KeyboardFirmware::LedOfKey(55)), (std::vector<uint8_t>{0, 255, 0}));
  EXPECT_EQ(SlotOf(memory, emu::KeyboardFirmware::LedOfKey(62)), (std::vector<uint8_t>{0, 255, 0}));
  EXPECT_EQ(SlotOf(memory, emu::KeyboardFirmware::LedOfKey(54)), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(CustomColourOnEmulator, PaintedFrameLightsSpaceFromSlot85) {
  // The test only means something if the maps place space somewhere other than slot 85.
  ASSERT_NE(setup.Maps().LedOf(108), 85);
  CustomColourFrame::Colours colours{};
  colours[108] = kBlue;
  const auto frame = CustomColourFrame::BuildPainted(colours, setup.Maps(), 132);
  EXPECT_EQ(SlotOf(frame, 85), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(SlotOf(frame, setup.Maps().LedOf(108)), (std::vector<uint8_t>{0, 0, 0}));
  // The key maps themselves keep the keyboard's slot.
  EXPECT_EQ(setup.Maps().LedOf(108), emu::KeyboardFirmware::LedOfKey(108));
}

TEST_F(CustomColourOnEmulator, ReadingAGroupColoursEveryLitKey) {
  CustomColourFrame::Colours colours{};
  // Key 150 starts empty and must stay so.
  colours[18] = kRed;                                                   // a key without an LED keeps its colour
  ASSERT_EQ(CustomColourFrame::ReadGroup(link, 2, setup, colours), 1);  // factory: blue
  EXPECT_EQ(colours[0], kBlue);
  EXPECT_EQ(colours[125], kBlue);
  EXPECT_EQ(colours[18], kRed);
  EXPECT_EQ(colours[150], Colour{});
}

TEST_F(CustomColourOnEmulator, AWriteFillsGroupZeroWithTheFrame) {
  CustomColourFrame::Colours colours{};
  CustomColourFrame::Fill(colours, Colour{1, 2, 3, 255});
  const auto frame = CustomColourFrame::Build(colours, setup.Maps(), 132);
  ASSERT_EQ(CustomColourFrame::WriteFrame(link, frame), 1);
  const auto memory = Memory("colours");
  // 132 slots of 3 bytes are 396 bytes, all written to group zero.
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 396), frame);
  EXPECT_EQ(SlotOf(frame, 0), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CustomColourOnEmulator, AFailedWritePausesOnce) {
  std::vector<int> pauses;
  // Two 0xFF status replies make WriteFrame give up with -102 after pausing once for 200 ms. The
  // pause goes through the callback, so the test does not sleep.
  emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::Status0xFF, 2);
  const auto frame = CustomColourFrame::Build({}, setup.Maps(), 132);
  EXPECT_EQ(CustomColourFrame::WriteFrame(link, frame, [&](int ms) { pauses.push_back(ms); }), -102);
  EXPECT_EQ(pauses, std::vector<int>{200});
}

TEST_F(CustomColourOnEmulator, StatusTellsTheCableAndTheReceiver) {
  keyboard::StatusRecord status;
  ASSERT_EQ(status.Poll(link, false), 1);
  EXPECT_EQ(status.Battery(), 80);
  EXPECT_FALSE(status.IsThroughReceiver());

  emulator->Plug(emu::Port::KeyboardReceiver);
  ASSERT_TRUE(link.ReceiverChannel().Open(emulator->PathOf(emu::Port::KeyboardReceiver, emu::CollectionRole::Command),
                                          true, true, true, false));
  // Mode 2 sends the poll through the receiver channel opened just above.
  link.SetMode(2);
  ASSERT_EQ(status.Poll(link, false), 1);
  EXPECT_TRUE(status.IsThroughReceiver());
  EXPECT_EQ(status.Raw()[3], 1);

  // With wireless off the poll fails, but the status keeps the last good record.
  emulator->SetWireless(emu::Device::Keyboard, false);
  EXPECT_NE(status.Poll(link, false), 1);
  EXPECT_TRUE(status.IsThroughReceiver());  // the last good record stays
}

}  // namespace

// The settings block against the emulated mouse: what is read, the bytes
// written, and what is never written.
#include <gtest/gtest.h>

#include <cstdio>

#include "device/CommandLink.h"
#include "devices/MouseSettingsBlock.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

namespace {

using devices::MouseSettingsBlock;

// Effect index i has code i + 1, as the mouse's data file says.
MouseSettingsBlock::EffectCodes Codes() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

// Runs the settings block over a bare CommandLink on the emulated mouse, without a page, once for
// the cable and once for the receiver.
class MouseOnEmulator : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    receiver = GetParam();
    emulator = emu::Emulator::Create();
    const emu::Port port = receiver ? emu::Port::MouseReceiver : emu::Port::MouseCable;
    emulator->Plug(port);
    platform::hid::SetBackend(emulator->MakeBackend());
    HidDevice& channel = receiver ? link.ReceiverChannel() : link.CableChannel();
    ASSERT_TRUE(channel.Open(emulator->PathOf(port, emu::CollectionRole::Command), true, true, true, false));
    link.SetMode(receiver ? 2 : 1);
    link.SetSleeper([](int) {});
    link.SetOpened(true);
  }
  void TearDown() override {
    link.CableChannel().Close();
    link.ReceiverChannel().Close();
    platform::hid::SetBackend(nullptr);
  }
  std::vector<uint8_t> Config() const { return emulator->Memory(emu::Device::Mouse, "config"); }
  // Formats every report received on the port since it was plugged in or last cleared, in the same
  // "XX n@o" form as the device test.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& r : emulator->ReceivedReports(receiver ? emu::Port::MouseReceiver : emu::Port::MouseCable)) {
      char text[32];
      std::snprintf(text, sizeof text, "%02X %d@%d", r[3], r[4], r[5] | r[6] << 8);
      out.emplace_back(text);
    }
    return out;
  }

  bool receiver = false;
  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
};

MouseSettingsBlock::Settings Sample() {
  MouseSettingsBlock::Settings s;
  s.light.SelectItem = 4;
  s.light.Light = 3;
  s.light.Speed = 1;
  s.light.Fx = 1;
  s.light.MultiColor = 0;
  s.light.Red = 0x11;
  s.light.Green = 0x22;
  s.light.Blue = 0x33;
  s.polling = 2;
  s.stage = 3;
  // Stage i is on, except stage 1, with level 300 + 10i both ways and colour i, 0x80, 0xFF; stage
  // 3 therefore holds 330 = 0x014A.
  for (int i = 0; i < 5; ++i)
    s.stages.push_back({static_cast<uint8_t>(i != 1), 0, static_cast<uint16_t>(10 * i + 300),
                        static_cast<uint16_t>(10 * i + 300), static_cast<uint8_t>(i), 0x80, 0xFF});
  s.screenWidth = 2560;
  s.screenHeight = 1440;
  s.correctMinSq = 7;
  s.correctPixThresh = 9;
  return s;
}

TEST_P(MouseOnEmulator, WritesEveryByteOfTheActiveProfileAndKeepsItsByte0) {
  ASSERT_TRUE(emulator->SwitchProfile(emu::Device::Mouse, 2));
  MouseSettingsBlock block;
  MouseSettingsBlock::ReadOutcome out;
  ASSERT_EQ(block.Read(link, Codes(), {}, 0, &out), CommandLink::kSuccess);
  EXPECT_EQ(out.profile, 2);
  const std::vector<uint8_t> before = Config();
  ASSERT_EQ(block.Upload(link, 2, Sample(), Codes()), CommandLink::kSuccess);
  const std::vector<uint8_t> after = Config();
  const uint8_t* b = after.data() + 2 * 128;
  const std::vector<uint8_t> head(b, b + 14);
  // In the head bytes, effect index 4 is sent as code 5, followed by brightness 3, speed 1 written
  // as 4, Fx 1, multi-colour 0 and the colour. Polling 2 is at byte 11 and stage 3 at byte 12.
  EXPECT_EQ(head, (std::vector<uint8_t>{2, 5, 3, 4, 1, 0, 0x11, 0x22, 0x33, 0, 0, 2, 3, 0}));
  // Stage 3: on, XY 0, level 330 both ways, colour 3 80 FF.
  const std::vector<uint8_t> stage3(b + 14 + 27, b + 14 + 36);
  EXPECT_EQ(stage3, (std::vector<uint8_t>{1, 0, 0x4A, 0x01, 0x4A, 0x01, 3, 0x80, 0xFF}));
  EXPECT_EQ(b[14 + 9], 0);  // stage 1 disabled
  const std::vector<uint8_t> tail(b + 59, b + 66);
  // The tail sits at bytes 59-65, after five 9-byte stages: 2560 and 1440 low byte first (0x00
  // 0x0A, 0xA0 0x05), then 7 and 9.
  EXPECT_EQ(tail, (std::vector<uint8_t>{1, 0x00, 0x0A, 0xA0, 0x05, 7, 9}));
  // The active-profile byte and the other profiles are untouched.
  EXPECT_EQ(after[0], 2);
  // Bytes before profile 2 and from its byte 66 onward match the earlier read, so only bytes 0-65
  // of that profile change.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 2 * 128, before.begin()));
  EXPECT_TRUE(std::equal(after.begin() + 2 * 128 + 66, after.end(), before.begin() + 2 * 128 + 66));
}

TEST_P(MouseOnEmulator, NothingIsWrittenBeforeARead) {
  MouseSettingsBlock block;
  // Without a prior Read, the upload is refused and no report is sent.
  EXPECT_NE(block.Upload(link, 0, Sample(), Codes()), CommandLink::kSuccess);
  EXPECT_TRUE(Sent().empty());
}

TEST_P(MouseOnEmulator, AnotherProfileThanTheOneReadIsNotWritten) {
  MouseSettingsBlock block;
  ASSERT_EQ(block.Read(link, Codes(), {}, 0, nullptr), CommandLink::kSuccess);
  // The read found profile 0 active, so an upload for profile 1 is refused; clearing first shows
  // that the refusal itself sends nothing.
  emulator->ClearReceived();
  EXPECT_NE(block.Upload(link, 1, Sample(), Codes()), CommandLink::kSuccess);
  EXPECT_TRUE(Sent().empty());
}

TEST_P(MouseOnEmulator, ProfileNumberBeyondTheMouseIsRefused) {
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "config", 0, {9}));
  MouseSettingsBlock block;
  EXPECT_EQ(block.Read(link, Codes(), {}, 0, nullptr), MouseSettingsBlock::kBadProfile);
  // A refused read leaves no mirror.
  EXPECT_FALSE(block.HasMirror());
}

TEST_P(MouseOnEmulator, ReadBackTakesLightAndStage) {
  // Bytes 1-8 of profile 0 set effect code 7, brightness 4, speed byte 1, byte 4, multi-colour and
  // the colour; byte 12 sets stage 4.
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "config", 128 * 0 + 1, {7, 4, 1, 9, 1, 10, 20, 30}));
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "config", 12, {4}));
  MouseSettingsBlock block;
  MouseSettingsBlock::ReadOutcome out;
  device::LightInfo current;
  current.Fx = 0;
  // Code 7 reads back as index 6 and speed byte 1 as 4, while Fx comes from the current settings
  // passed in.
  ASSERT_EQ(block.Read(link, Codes(), current, 1, &out), CommandLink::kSuccess);
  EXPECT_EQ(out.light.SelectItem, 6);
  EXPECT_EQ(out.light.Light, 4);
  EXPECT_EQ(out.light.Speed, 4);
  EXPECT_EQ(out.light.Fx, 0);  // byte 4 is not read back
  EXPECT_EQ(out.light.MultiColor, 1);
  EXPECT_EQ(out.light.Red, 10);
  EXPECT_EQ(out.light.Blue, 30);
  EXPECT_EQ(out.stage, 4);
}

INSTANTIATE_TEST_SUITE_P(Links, MouseOnEmulator, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("receiver") : std::string("cable"); });

struct EffectCase {
  const char* name;
  int index;
  uint8_t code;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }
class MouseEffectCode : public ::testing::TestWithParam<EffectCase> {};

TEST_P(MouseEffectCode, IsTheTableEntryOrEffect0s) {
  // Index 12 lies past the 10 codes and −1 lies before them; both send effect 0's code 1.
  EXPECT_EQ(MouseSettingsBlock::EffectCodeOf(GetParam().index, Codes()), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseEffectCode,
                         ::testing::Values(EffectCase{"wave", 0, 1}, EffectCase{"off", 9, 10},
                                           EffectCase{"custom_12_sends_effect_0", 12, 1},
                                           EffectCase{"negative_sends_effect_0", -1, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MouseSettingsBlockTest, CustomEffectSurvivesReadBackWhileTheMouseHoldsItsCode) {
  // Code 1 read while custom effect 12 is shown keeps 12, but with effect 3 shown it gives index
  // 0. Code 5 gives index 4, and the unknown code 0x77 keeps the shown index 3.
  EXPECT_EQ(MouseSettingsBlock::EffectIndexOf(1, 12, Codes()), 12);
  EXPECT_EQ(MouseSettingsBlock::EffectIndexOf(5, 12, Codes()), 4);
  EXPECT_EQ(MouseSettingsBlock::EffectIndexOf(1, 3, Codes()), 0);
  EXPECT_EQ(MouseSettingsBlock::EffectIndexOf(0x77, 3, Codes()), 3);
}

TEST(MouseSettingsBlockTest, OutOfRangeIndexesAreSentAsZeroAndMissingStagesAsZeros) {
  MouseSettingsBlock::Settings s = Sample();
  s.polling = 7;
  s.stage = 64;
  s.stages.resize(2);
  s.light.Speed = 9;
  MouseSettingsBlock block;
  const auto b = block.Build(0, s, Codes());
  // Polling 7, stage 64 and speed 9 lie outside their ranges and are written as 0. With only two
  // stages given, stages 2-4 at bytes 32-58 are zero.
  EXPECT_EQ(b[11], 0);
  EXPECT_EQ(b[12], 0);
  EXPECT_EQ(b[3], 0);
  for (int i = 14 + 18; i < 59; ++i) EXPECT_EQ(b[static_cast<size_t>(i)], 0) << i;
}

}  // namespace

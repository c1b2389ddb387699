/*
 * Tests the light settings block: the mirror kept from a device read, the bytes built from a light
 * choice, and the upload wrapped around them. Apply decodes one read record against a profile
 * count and a table of effect codes, filling the mirror and a read outcome. Build writes a choice
 * over that mirror, changing only the bytes it interprets. Read and Upload run the same steps over
 * a command link to the emulated headset. A record or profile that fails the checks leaves mirror
 * and outcome as they were, and nothing is uploaded without a mirror or a usable code table.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/CommandLink.h"
#include "devices/LightSettingsBlock.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

using devices::LightSettingsBlock;

namespace {

// A table unlike the emulator's, so a test cannot pass by taking mode + 1.
const LightSettingsBlock::EffectCodes kCodes = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39};

// A record whose every byte differs, as a device would have it.
std::vector<uint8_t> Record(uint8_t code) {
  // Starts with kReadLength bytes, each 0xA0 plus its index, then puts the effect code at byte 1.
  std::vector<uint8_t> r(LightSettingsBlock::kReadLength);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(0xA0 + i);
  r[1] = code;
  return r;
}

// A block whose mirror comes from a record carrying code 0x33, for profile 0 of 4, with no current
// light and no outcome.
LightSettingsBlock ReadBlock() {
  LightSettingsBlock block;
  const auto r = Record(0x33);
  EXPECT_TRUE(block.Apply(r.data(), static_cast<int>(r.size()), 0, 4, kCodes, {}, nullptr));
  return block;
}

// One mode, level and speed, with the code, level byte and speed byte Build must write for them.
struct BuildCase {
  int mode, light, speed;
  uint8_t code, lightByte, speedByte;
};

class LightSettingsBlockBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(LightSettingsBlockBuild, GivesTheGoldenBytesForEachModeAndSpeed) {
  const BuildCase& c = GetParam();
  device::LightInfo l;
  l.SelectItem = static_cast<uint8_t>(c.mode);
  l.Light = static_cast<uint8_t>(c.light);
  l.Speed = static_cast<uint8_t>(c.speed);
  l.Fx = 1;
  l.MultiColor = 1;
  l.Red = 0x10;
  l.Green = 0x20;
  l.Blue = 0x30;
  LightSettingsBlock::Bytes b{};
  ASSERT_TRUE(ReadBlock().Build(l, kCodes, &b));
  std::vector<uint8_t> expected;
  // Every byte Build does not interpret must come back from the mirror as 0xA0 plus its index;
  // byte 4 is one of them.
  for (int i = 0; i < LightSettingsBlock::kLength; ++i) expected.push_back(static_cast<uint8_t>(0xA0 + i));
  expected[1] = c.code;
  expected[2] = c.lightByte;
  expected[3] = c.speedByte;
  // Byte 5 is the multi-colour flag, and bytes 6 to 8 are red, green and blue.
  expected[5] = 1;
  expected[6] = 0x10;
  expected[7] = 0x20;
  expected[8] = 0x30;
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
}

// The speed byte is 5 minus the speed, so speed 2 gives 3. The inputs 200, 9 and 9 give mode 0,
// level 5 and speed 5, so the speed byte is 0.
INSTANTIATE_TEST_SUITE_P(Cases, LightSettingsBlockBuild,
                         ::testing::Values(BuildCase{0, 5, 0, 0x31, 5, 5}, BuildCase{1, 4, 1, 0x32, 4, 4},
                                           BuildCase{2, 3, 2, 0x33, 3, 3}, BuildCase{3, 2, 3, 0x34, 2, 2},
                                           BuildCase{4, 1, 4, 0x35, 1, 1}, BuildCase{5, 0, 5, 0x36, 0, 0},
                                           BuildCase{6, 5, 2, 0x37, 5, 3}, BuildCase{7, 5, 2, 0x38, 5, 3},
                                           BuildCase{8, 5, 2, 0x39, 5, 3},
                                           // above 8 is mode 0; levels above 5 are held at 5
                                           BuildCase{9, 5, 2, 0x31, 5, 3}, BuildCase{200, 9, 9, 0x31, 5, 0}));

TEST(LightSettingsBlock, NoCodeForTheModeBuildsNothing) {
  device::LightInfo l;
  l.SelectItem = 4;
  LightSettingsBlock::Bytes b{};
  // An empty table, a table too short to reach mode 4, and a code at mode 4 too large for a byte
  // all count as no code.
  EXPECT_FALSE(ReadBlock().Build(l, {}, &b));
  EXPECT_FALSE(ReadBlock().Build(l, {0x31, 0x32}, &b));
  EXPECT_FALSE(ReadBlock().Build(l, {0, 1, 2, 3, 0x100}, &b));
}

TEST(LightSettingsBlock, ReadBackMapsTheCodeAndInvertsTheSpeed) {
  LightSettingsBlock block;
  auto r = Record(0x37);
  r[2] = 3;
  r[3] = 1;
  r[5] = 0;
  r[6] = 1, r[7] = 2, r[8] = 3;
  device::LightInfo current;
  current.Fx = 1;
  LightSettingsBlock::ReadOutcome out;
  // Profile 2 of 4 is accepted. Code 0x37 is mode 6 in kCodes, and speed byte 1 reads back as
  // speed 4.
  ASSERT_TRUE(block.Apply(r.data(), static_cast<int>(r.size()), 2, 4, kCodes, current, &out));
  EXPECT_EQ(out.profile, 2);
  EXPECT_EQ(out.light.SelectItem, 6);
  EXPECT_EQ(out.light.Light, 3);
  EXPECT_EQ(out.light.Speed, 4);
  EXPECT_EQ(out.light.Fx, 1);  // not in the block
  EXPECT_EQ(out.light.MultiColor, 0);
  EXPECT_EQ(out.light.Red + out.light.Green + out.light.Blue, 6);
  // The mirror keeps the first kLength bytes of the record, including the ones not interpreted.
  EXPECT_EQ(std::vector<uint8_t>(block.Mirror().begin(), block.Mirror().end()),
            std::vector<uint8_t>(r.begin(), r.begin() + LightSettingsBlock::kLength));
}

// The current choice, the code the device reports, and the mode expected back.
struct KeepCase {
  int current;
  uint8_t code;
  int mode;
};

class LightSettingsBlockCustom : public ::testing::TestWithParam<KeepCase> {};

TEST_P(LightSettingsBlockCustom, AChoiceBeyondTheCodedEffectsStaysWhileTheDeviceHoldsItsCode) {
  LightSettingsBlock block;
  const auto r = Record(GetParam().code);
  device::LightInfo current;
  current.SelectItem = static_cast<uint8_t>(GetParam().current);
  LightSettingsBlock::ReadOutcome out;
  ASSERT_TRUE(block.Apply(r.data(), static_cast<int>(r.size()), 0, 4, kCodes, current, &out));
  EXPECT_EQ(out.light.SelectItem, GetParam().mode);
}

// Effect 12 goes as effect 0's code (0x31): read back as 0x31 it stays 12; any other code is that code's effect.
INSTANTIATE_TEST_SUITE_P(Cases, LightSettingsBlockCustom,
                         ::testing::Values(KeepCase{12, 0x31, 12}, KeepCase{12, 0x33, 2}, KeepCase{5, 0x31, 0},
                                           KeepCase{0, 0x36, 5}));

struct RejectCase {
  const char* name;
  int profile;
  uint8_t code;
};
// Prints the case's name, so a failing case is shown by name.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class LightSettingsBlockReject : public ::testing::TestWithParam<RejectCase> {};

// A rejected read must leave the mirror as before and not touch the outcome, whose mode is preset
// to 7.
TEST_P(LightSettingsBlockReject, KeepsTheMirrorAndTheMode) {
  LightSettingsBlock block = ReadBlock();
  const auto before = block.Mirror();
  const auto r = Record(GetParam().code);
  LightSettingsBlock::ReadOutcome out;
  out.light.SelectItem = 7;
  EXPECT_FALSE(block.Apply(r.data(), static_cast<int>(r.size()), GetParam().profile, 4, kCodes, {}, &out));
  EXPECT_EQ(block.Mirror(), before);
  EXPECT_EQ(out.light.SelectItem, 7);
}

// Valid profiles run from 0 to count-1, so 4 of 4, 255 and -1 are all rejected, as is a code
// missing from the table.
INSTANTIATE_TEST_SUITE_P(Cases, LightSettingsBlockReject,
                         ::testing::Values(RejectCase{"unknown_code", 0, 0x40}, RejectCase{"profile_4_of_4", 4, 0x31},
                                           RejectCase{"profile_255", 255, 0x31},
                                           RejectCase{"negative_profile", -1, 0x31}),
                         [](const auto& info) { return std::string(info.param.name); });

class LightSettingsBlockOnHeadset : public ::testing::Test {
 protected:
  void SetUp() override {
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::Headset);
    platform::hid::SetBackend(emulator->MakeBackend());
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::Headset, emu::CollectionRole::Command), true,
                                         true, true, false));
    // A sleeper that returns at once, so the link does not wait in real time during these tests.
    link.SetSleeper([](int) {});
    link.SetOpened(true);
  }
  void TearDown() override {
    link.CableChannel().Close();
    platform::hid::SetBackend(nullptr);
  }
  // Renders each report the emulator received as byte 3 in hex, then byte 4, then bytes 5 and 6 as
  // a little-endian number, e.g. 06 21@64.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& r : emulator->ReceivedReports(emu::Port::Headset)) {
      char text[32];
      std::snprintf(text, sizeof text, "%02X %d@%d", r[3], r[4], r[5] | r[6] << 8);
      out.emplace_back(text);
    }
    return out;
  }
  // A copy of the emulated headset's config memory.
  std::vector<uint8_t> Config() const { return emulator->Memory(emu::Device::Headset, "config"); }

  // The emulated headset's own table: mode i has code i + 1.
  const LightSettingsBlock::EffectCodes codes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
};

TEST_F(LightSettingsBlockOnHeadset, NothingIsUploadedBeforeOneCompleteRead) {
  LightSettingsBlock block;
  device::LightInfo l;
  // Without a mirror, Upload returns no answer and sends nothing.
  EXPECT_EQ(block.Upload(link, 0, l, codes), CommandLink::kNoAnswer);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LightSettingsBlockOnHeadset, UploadIsBracketedAndLandsAtTheProfilesOffset) {
  // Config byte 0 holds the active profile, and byte 64+9 gets a marker the upload must carry
  // back.
  emulator->SetMemory(emu::Device::Headset, "config", 0, {1});
  emulator->SetMemory(emu::Device::Headset, "config", 64 + 9, {0x5A});
  LightSettingsBlock block;
  LightSettingsBlock::ReadOutcome out;
  ASSERT_EQ(block.Read(link, 4, codes, {}, &out), CommandLink::kSuccess);
  EXPECT_EQ(out.profile, 1);
  emulator->ClearReceived();
  device::LightInfo l = out.light;
  l.SelectItem = 6;
  l.Speed = 1;
  ASSERT_EQ(block.Upload(link, 1, l, codes), CommandLink::kSuccess);
  // The write (06) at offset 64, where profile 1's block lies, is bracketed by 01 before it and 02
  // after it.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"01 0@0", "06 21@64", "02 0@0"}));
  const auto config = Config();
  // Mode 6 is code 7 in this table, and speed 1 goes out as byte 4.
  EXPECT_EQ(config[64 + 1], 7);
  EXPECT_EQ(config[64 + 3], 4);
  EXPECT_EQ(config[64 + 9], 0x5A);  // a byte the program does not interpret went back as read
}

TEST_F(LightSettingsBlockOnHeadset, AFailedOpeningIsStillClosedAndItsResultReturned) {
  LightSettingsBlock block;
  ASSERT_EQ(block.Read(link, 4, codes, {}, nullptr), CommandLink::kSuccess);
  emulator->ClearReceived();
  const auto before = Config();
  // The next write fails, and that write is the opening 01.
  emulator->InjectFault(emu::Port::Headset, emu::Fault::FailedWrite, 1);
  device::LightInfo l;
  l.SelectItem = 3;
  EXPECT_EQ(block.Upload(link, 0, l, codes), CommandLink::kWriteFailed);
  // Only the closing 02 arrives. The failed opening's result is returned, and the config is
  // untouched.
  EXPECT_EQ(Sent(), std::vector<std::string>{"02 0@0"});
  EXPECT_EQ(Config(), before);
}

TEST_F(LightSettingsBlockOnHeadset, NoTableNoUpload) {
  LightSettingsBlock block;
  ASSERT_EQ(block.Read(link, 4, codes, {}, nullptr), CommandLink::kSuccess);
  emulator->ClearReceived();
  // An empty code table is rejected before any report is sent, bracket included.
  EXPECT_EQ(block.Upload(link, 0, {}, {}), LightSettingsBlock::kRejected);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LightSettingsBlockOnHeadset, AWildProfileNumberIsNotUsedAsAnAddress) {
  // Profile 200 with a count of 4 is refused after the one-byte read at offset 0, and no mirror is
  // kept.
  emulator->SetMemory(emu::Device::Headset, "config", 0, {200});
  LightSettingsBlock block;
  EXPECT_EQ(block.Read(link, 4, codes, {}, nullptr), LightSettingsBlock::kRejected);
  EXPECT_FALSE(block.HasMirror());
  EXPECT_EQ(Sent(), std::vector<std::string>{"05 1@0"});
}

TEST_F(LightSettingsBlockOnHeadset, AFailedReadKeepsTheMirror) {
  LightSettingsBlock block;
  // The injected status faults make Read fail with the link's error. The outcome's profile keeps
  // its 3, and no mirror is made.
  emulator->InjectFault(emu::Port::Headset, emu::Fault::Status0xFE, 2);
  LightSettingsBlock::ReadOutcome out;
  out.profile = 3;
  EXPECT_EQ(block.Read(link, 4, codes, {}, &out), -103);
  EXPECT_EQ(out.profile, 3);
  EXPECT_FALSE(block.HasMirror());
}

}  // namespace

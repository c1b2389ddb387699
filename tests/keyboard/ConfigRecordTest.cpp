/*
 * Checks how ConfigRecord turns a raw profile record into settings and back. Apply reads the bytes
 * through an effect-code table that maps codes to mode indices, and keeps a mirror of the record.
 * Build starts from that mirror and overwrites only the columns the settings, the clock bytes and
 * the screen frame count own. The emulator tests run Read and Upload over a command link against a
 * simulated keyboard and then inspect the keyboard's stored memory. The ClockRecord tests check
 * that date and time are packed in BCD.
 */
#include <QDateTime>
#include <QTimeZone>

#include "RecordsTestSupport.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/ConfigRecord.h"

namespace {

using keyboard::ClockRecord;
using keyboard::ConfigRecord;

// Mode index i has effect code i + 0x40, except the special codes placed at chosen modes.
ConfigRecord::EffectCodes Codes() {
  ConfigRecord::EffectCodes codes;
  for (int i = 0; i < 25; ++i) codes.push_back(0x40 + i);
  // Modes 3, 4 and 5 carry the special codes. The write cases below show 0x15 and 0x16 going out
  // as 0xFE, and 0x10 forcing speed byte 1.
  codes[3] = 0x10;
  codes[4] = 0x15;
  codes[5] = 0x16;
  return codes;
}

// Byte i holds 100 + i, so any value read back names its column: Light coming out as 102 means it
// was taken from byte 2.
ConfigRecord::Bytes Numbered() {
  ConfigRecord::Bytes r{};
  for (int i = 0; i < ConfigRecord::kLength; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
  return r;
}

struct ReadModeCase {
  const char* name;
  uint8_t code;     // byte 1 as read
  uint8_t current;  // mode before the read
  uint8_t mode;     // mode after
  // Whether Apply reports that the effect must be started again, as opposed to only knowing the
  // new index.
  bool startMode;
};

void PrintTo(const ReadModeCase& c, std::ostream* os) { *os << c.name; }

class ConfigRecordReadMode : public ::testing::TestWithParam<ReadModeCase> {};

// Only byte 1 differs between cases. The mirror's byte 1 must hold the mode index after the read,
// not the effect code that arrived.
TEST_P(ConfigRecordReadMode, MapsTheEffectCodeToAModeIndex) {
  const ReadModeCase& c = GetParam();
  ConfigRecord record;
  ConfigRecord::Bytes raw = Numbered();
  raw[1] = c.code;
  ConfigRecord::Settings current;
  current.light.SelectItem = c.current;
  const auto out = record.Apply(raw, 0, Codes(), current);
  EXPECT_EQ(out.settings.light.SelectItem, c.mode);
  EXPECT_EQ(record.Mirror()[1], c.mode);
  EXPECT_EQ(out.startMode, c.startMode);
}

// Traces: 0x47 is 0x40 + 7, so mode 2 becomes 7 and restarts, while the same read from mode 7
// changes nothing. 0xFE and codes missing from the table (0x99) keep the current mode. Mode 19
// restarts on every read, even with 0xFE. 0x10 sits at index 3 in Codes().
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRecordReadMode,
                         ::testing::Values(ReadModeCase{"known_code_changes_the_mode", 0x47, 2, 7, true},
                                           ReadModeCase{"same_mode_does_not_restart", 0x47, 7, 7, false},
                                           ReadModeCase{"fe_keeps_the_mode", 0xFE, 7, 7, false},
                                           ReadModeCase{"fe_in_custom_colour_mode_restarts_it", 0xFE, 19, 19, true},
                                           ReadModeCase{"unknown_code_keeps_the_mode", 0x99, 6, 6, false},
                                           ReadModeCase{"custom_colour_mode_always_restarts", 0x40 + 19, 19, 19, true},
                                           ReadModeCase{"special_code_10_maps_to_its_mode", 0x10, 0, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigRecordRead, CopiesEveryFieldAndKeepsWhatTheRecordDoesNotCarry) {
  ConfigRecord record;
  ConfigRecord::Bytes raw = Numbered();
  // 0x41 is table entry 1, so SelectItem must come out as 1.
  raw[1] = 0x41;
  // The speed byte is stored as 5 minus the speed, so byte 2 means speed 3.
  raw[3] = 2;  // speed 3
  // 0xFF at byte 47 feeds languageParam, which comes out as 1. It does not change layoutIndex,
  // which keeps the 4 from current.
  raw[47] = 0xFF;
  ConfigRecord::Settings current;
  current.system = {7, 8, 0, 3, 0, 0, 0};
  current.layoutIndex = 4;
  const auto out = record.Apply(raw, 2, Codes(), current);
  const auto& l = out.settings.light;
  EXPECT_EQ(out.profile, 2);
  EXPECT_EQ(l.SelectItem, 1);
  EXPECT_EQ(l.Light, 102);
  EXPECT_EQ(l.Speed, 3);
  EXPECT_EQ(l.Fx, 104);
  EXPECT_EQ(l.MultiColor, 105);
  EXPECT_EQ(l.Red, 106);
  EXPECT_EQ(l.Green, 107);
  EXPECT_EQ(l.Blue, 108);
  EXPECT_EQ(l.ZZCCLedMode, 118);
  EXPECT_EQ(l.CustomGroup, 125);
  // Repeat, RepeatDelay and PollingRate are not read back.
  EXPECT_EQ(out.settings.system, (keyboard::SystemSettings{7, 8, 120, 3, 119, 121, 145}));
  // The frame interval is little-endian in bytes 43 and 44.
  EXPECT_EQ(out.settings.frameInterval, 143 | 144 << 8);
  EXPECT_EQ(out.settings.layoutIndex, 4);
  // capacityAddend is the sum of bytes 34 and 46.
  EXPECT_EQ(out.capacityAddend, 134 + 146);
  EXPECT_EQ(out.languageParam, 1);
  // The mirror's byte 0 takes the profile passed to Apply, and byte 16 is cleared. Byte 17 keeps
  // the raw 117.
  EXPECT_EQ(record.Mirror()[0], 2);
  EXPECT_EQ(record.Mirror()[16], 0);
  EXPECT_EQ(record.Mirror()[17], 117);
}

TEST(ConfigRecordRead, ASpeedByteAboveFiveGivesSpeedZero) {
  ConfigRecord record;
  ConfigRecord::Bytes raw{};
  raw[3] = 9;
  // 9 lies outside 0..5, so the read gives speed 0 instead of 5 - 9.
  EXPECT_EQ(record.Apply(raw, 0, Codes(), {}).settings.light.Speed, 0);
}

TEST(ConfigRecordRead, LayoutByteSwitchesTheLanguageOnlyForItsThreeValues) {
  // 1 and 0xFF both select 1 and 0 selects 0. Any other byte, such as 2, gives -1.
  EXPECT_EQ(ConfigRecord::LanguageParam(1), 1);
  EXPECT_EQ(ConfigRecord::LanguageParam(0xFF), 1);
  EXPECT_EQ(ConfigRecord::LanguageParam(0), 0);
  EXPECT_EQ(ConfigRecord::LanguageParam(2), -1);
}

// byte1 is the effect byte Build must send and byte3 the speed byte.
struct WriteModeCase {
  const char* name;
  uint8_t mode;
  uint8_t speed;
  uint8_t byte1;
  uint8_t byte3;
};

void PrintTo(const WriteModeCase& c, std::ostream* os) { *os << c.name; }

class ConfigRecordWriteMode : public ::testing::TestWithParam<WriteModeCase> {};

TEST_P(ConfigRecordWriteMode, SendsTheEffectByteAndTheInvertedSpeed) {
  const WriteModeCase& c = GetParam();
  ConfigRecord record;
  ConfigRecord::Settings s;
  s.light.SelectItem = c.mode;
  s.light.Speed = c.speed;
  // Profile 0 and an empty clock. Only the mode and speed differ from default settings, so only
  // bytes 1 and 3 are checked.
  const auto bytes = record.Build(0, s, Codes(), {});
  EXPECT_EQ(bytes[1], c.byte1);
  EXPECT_EQ(bytes[3], c.byte3);
}

// The speed byte is 5 - speed: speed 1 gives 4, 2 gives 3 and 0 gives 5. Speed 9 is first held at
// 5 and so gives 0. Code 0x10 sends speed byte 1 whatever the speed. Codes 0x15 and 0x16, and mode
// 40 past the 25-entry table, send 0xFE.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRecordWriteMode,
                         ::testing::Values(WriteModeCase{"plain_mode", 7, 1, 0x47, 4},
                                           WriteModeCase{"code_10_has_speed_byte_1", 3, 4, 0x10, 1},
                                           WriteModeCase{"code_15_is_sent_as_fe", 4, 2, 0xFE, 3},
                                           WriteModeCase{"code_16_is_sent_as_fe", 5, 0, 0xFE, 5},
                                           WriteModeCase{"mode_beyond_the_table_is_sent_as_fe", 40, 2, 0xFE, 3},
                                           WriteModeCase{"speed_above_five_is_held_at_five", 7, 9, 0x47, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigRecordWrite, StartsFromTheMirrorAndFillsEveryColumn) {
  ConfigRecord record;
  // Apply runs first so Build has a mirror to start from. Every column not listed below must keep
  // its 100 + i value.
  record.Apply(Numbered(), 0, Codes(), {});
  // The screen frame count lands in byte 34.
  record.SetScreenFrameCount(9);
  ConfigRecord::Settings s;
  s.light = {1, 4, 2, 3, 1, 10, 20, 30, {}, 5, 6, 0};
  s.system = {11, 12, 1, 2, 1, 1, 4};
  s.frameInterval = 0x1234;
  s.layoutIndex = 1;
  const ClockRecord::Bytes clock = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  const auto r = record.Build(0, s, Codes(), clock);

  ConfigRecord::Bytes expected = record.Mirror();
  // Byte 1 is 0x41 for mode 1 and byte 3 is 5 - 2 for speed 2. The clock's seven bytes fill 35..41
  // and 0x1234 goes low byte first into 43 and 44. PollingRate 2 goes to byte 22, KeyShake 4 to
  // byte 45 and layoutIndex 1 to byte 47. System values 11 and 12 have no column.
  const std::vector<std::pair<int, uint8_t>> columns = {
      {0, 0},  {1, 0x41}, {2, 4},  {3, 3},  {4, 3},     {5, 1},     {6, 10}, {7, 20},    {8, 30}, {16, 0},
      {18, 5}, {19, 1},   {20, 1}, {21, 1}, {22, 2},    {25, 6},    {34, 9}, {35, 0x01}, {36, 2}, {37, 3},
      {38, 4}, {39, 5},   {40, 6}, {41, 7}, {43, 0x34}, {44, 0x12}, {45, 4}, {47, 1}};
  for (const auto& [at, value] : columns) expected[static_cast<size_t>(at)] = value;
  EXPECT_EQ(r, expected);
}

class ConfigRecordOnEmulator : public recordtest::KeyboardOnEmulator {};

TEST_F(ConfigRecordOnEmulator, WriteLandsInTheProfileRecordAndFeLeavesTheStoredMode) {
  ConfigRecord::EffectCodes codes;
  // An identity table of codes 0..0x1E, so mode index and effect code are the same number.
  for (int c = 0; c <= 0x1E; ++c) codes.push_back(c);
  ConfigRecord record;
  ConfigRecord::ReadOutcome out;
  ASSERT_EQ(record.Read(link, codes, {}, &out), 1);
  EXPECT_EQ(out.settings.light.SelectItem, 1);  // factory: static
  EXPECT_EQ(out.settings.frameInterval, 100);
  EXPECT_FALSE(link.IsSynchronised());

  ConfigRecord::Settings s = out.settings;
  // Index 0x15 maps to code 0x15, which Build sends as 0xFE.
  s.light.SelectItem = 0x15;  // a mode whose code is 0x15
  s.system.PollingRate = 2;
  s.system.KeyShake = 4;
  const ClockRecord::Bytes clock = {0x00, 0x30, 0x12, 0x03, 0x15, 0x05, 0x24};
  ASSERT_EQ(record.Upload(link, 0, 0, s, codes, clock), 1);
  // The payload of command 0x06 is the record write itself.
  const auto sent = Payload(0x06);
  ASSERT_EQ(sent.size(), 49u);
  EXPECT_EQ(sent[1], 0xFE);
  const auto memory = Memory("config");
  EXPECT_EQ(memory[1], 0x01);  // the firmware kept its mode
  EXPECT_EQ(memory[22], 2);
  EXPECT_EQ(memory[45], 4);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 35, memory.begin() + 42),
            std::vector<uint8_t>(clock.begin(), clock.end()));
}

TEST_F(ConfigRecordOnEmulator, ABracketThatDoesNotOpenIsClosedWithoutTheWrite) {
  ConfigRecord record;
  ConfigRecord::ReadOutcome out;
  ASSERT_EQ(record.Read(link, {}, {}, &out), 1);
  const auto before = Memory("config");
  emulator->ClearReceived();
  // One failed write on the cable hits the opening 0x01 of the bracket, so the record write that
  // follows it is never tried.
  emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::FailedWrite, 1);
  ConfigRecord::Settings s = out.settings;
  // The change mod 5 guarantees KeyShake differs from the stored value, so an unchanged memory
  // proves the write never landed.
  s.system.KeyShake = (s.system.KeyShake + 1) % 5;
  EXPECT_EQ(record.Upload(link, 0, 0, s, {}, {}), CommandLink::kWriteFailed);
  // The failed 0x01 never reached the keyboard; only the closing 0x02 did.
  EXPECT_EQ(Sent(), std::vector<std::string>{"02 0@0"});
  EXPECT_EQ(Memory("config"), before);
}

TEST_F(ConfigRecordOnEmulator, AFailedReadKeepsTheMirrorAndGivesNoOutcome) {
  ConfigRecord record;
  ConfigRecord::ReadOutcome out;
  // 77 is a marker: if Read touched the outcome on failure, this value would be lost.
  out.profile = 77;
  // Two 0xFE status replies are enough to make Read return -103.
  emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::Status0xFE, 2);
  EXPECT_EQ(record.Read(link, {}, {}, &out), -103);
  EXPECT_EQ(out.profile, 77);
  EXPECT_FALSE(record.HasMirror());
}

struct ClockCase {
  const char* name;
  QDateTime time;
  ClockRecord::Bytes bytes;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockRecordBcd : public ::testing::TestWithParam<ClockCase> {};

// Byte order is seconds, minutes, hours, weekday, day, month, two-digit year, each packed as BCD.
TEST_P(ClockRecordBcd, PacksEveryFieldInBcd) { EXPECT_EQ(ClockRecord::Build(GetParam().time), GetParam().bytes); }

// 31 December 2024 is a Tuesday, so weekday 02. Sunday is 0 and Saturday 6. Year 2100 keeps only
// its last two digits, 00.
INSTANTIATE_TEST_SUITE_P(Cases, ClockRecordBcd,
                         ::testing::Values(ClockCase{"tuesday_new_years_eve",
                                                     QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)),
                                                     {0x58, 0x59, 0x23, 0x02, 0x31, 0x12, 0x24}},
                                           ClockCase{"sunday_is_weekday_0",
                                                     QDateTime(QDate(2023, 1, 1), QTime(0, 0, 0)),
                                                     {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x23}},
                                           ClockCase{"saturday_in_2100",
                                                     QDateTime(QDate(2100, 5, 8), QTime(9, 7, 5)),
                                                     {0x05, 0x07, 0x09, 0x06, 0x08, 0x05, 0x00}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClockRecordBcd, ValuesOutsideTwoDigitsAreHeld) {
  // Values below 0 are held at 0x00 and values above 99 at 0x99. Anything in between packs digit
  // by digit, so 42 becomes 0x42.
  EXPECT_EQ(ClockRecord::ToBcd(-3), 0x00);
  EXPECT_EQ(ClockRecord::ToBcd(42), 0x42);
  EXPECT_EQ(ClockRecord::ToBcd(123), 0x99);
}

TEST_F(ConfigRecordOnEmulator, ClockOfNowIsAcceptedByTheKeyboard) {
  const auto now = ClockRecord::Now();
  // Clock writes go to profile 0 and must match the first seven bytes of the keyboard's clock
  // memory exactly.
  ASSERT_EQ(ClockRecord::Write(link, 0, now), 1);
  const auto clock = Memory("clock");
  EXPECT_EQ(std::vector<uint8_t>(clock.begin(), clock.begin() + 7), std::vector<uint8_t>(now.begin(), now.end()));
}

}  // namespace

// The mouse's byte formats without a page: information block, level and DPI
// rules, button positions and the table sent.
#include <gtest/gtest.h>

#include "devices/MouseButtonMap.h"
#include "devices/MouseInfo.h"
#include "devices/MouseNotification.h"

namespace {

using devices::MouseButtonMap;
using devices::MouseInfo;
using editors::KeyBinding;
using profiles::KeyCode;

// Builds a MouseInfo from a zeroed block, filling only the bytes these tests read: button count at
// 5, macro memory at 6 in 128-byte units, sensor at 9-10, DPI step at 11, top level at 12-13 and
// minimum DPI at 14-15, with each 16-bit value low byte first.
MouseInfo Info(uint16_t sensor, uint8_t step, uint16_t maxLevel, uint16_t minDpi, uint8_t buttons = 11) {
  std::array<uint8_t, MouseInfo::kLength> b{};
  b[5] = buttons;
  b[6] = 16;
  b[9] = sensor & 0xFF;
  b[10] = sensor >> 8;
  b[11] = step;
  b[12] = maxLevel & 0xFF;
  b[13] = maxLevel >> 8;
  b[14] = minDpi & 0xFF;
  b[15] = minDpi >> 8;
  return MouseInfo(b);
}

struct LevelCase {
  const char* name;
  uint16_t sensor;
  uint8_t step;
  int level;
  int dpi;
};
// Prints only the case name when a case fails, instead of the struct's raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class MouseLevelToDpi : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MouseLevelToDpi, FollowsTheSensorRule) {
  const LevelCase& c = GetParam();
  EXPECT_EQ(Info(c.sensor, c.step, 130, 100).DpiOfLevel(c.level), c.dpi);
}

// Worked rows, all with minimum 100: the plain sensor gives 100 + level × step, so 60 × 100 gives
// 6100 and level 0 gives 100. The wide sensor follows that line up to level 48 (4900) and adds 200
// per level above it, so level 60 gives 4900 + 12 × 200 = 7300. A step of 0 is taken as 1, giving
// 100 + 60 = 160.
INSTANTIATE_TEST_SUITE_P(Cases, MouseLevelToDpi,
                         ::testing::Values(LevelCase{"plain_sensor_linear", 3389, 100, 60, 6100},
                                           LevelCase{"plain_sensor_level_zero_is_minimum", 3389, 50, 0, 100},
                                           LevelCase{"wide_sensor_linear_up_to_48", 13093, 100, 48, 4900},
                                           LevelCase{"wide_sensor_200_per_level_above_48", 13093, 100, 49, 5100},
                                           LevelCase{"wide_sensor_level_60", 13093, 100, 60, 7300},
                                           LevelCase{"step_zero_counts_as_one", 3389, 0, 60, 160}),
                         [](const auto& i) { return std::string(i.param.name); });

struct TypedCase {
  const char* name;
  uint16_t sensor;
  long long typed;
  int level;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class MouseTypedDpi : public ::testing::TestWithParam<TypedCase> {};

TEST_P(MouseTypedDpi, GivesALevelWithinTheRange) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(Info(c.sensor, 100, 130, 100).LevelOfDpi(c.typed), c.level);
}

// The plain sensor divides back, (7300 − 100) / 100 = 72. Results stay within 0..130. 4295032896
// lies above 2^32, so cutting it to 32 bits would give a small in-range value rather than the top
// level.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseTypedDpi,
    ::testing::Values(TypedCase{"wide_sensor_7300_is_level_59", 13093, 7300, 59},
                      TypedCase{"wide_sensor_at_threshold_is_linear", 13093, 5000, 49},
                      TypedCase{"plain_sensor_7300", 3389, 7300, 72},
                      TypedCase{"below_minimum_is_level_0", 13093, 40, 0},
                      TypedCase{"empty_text_counts_as_0", 3389, 0, 0},
                      TypedCase{"above_range_is_the_top_level", 3389, 999999, 130},
                      TypedCase{"huge_number_does_not_wrap", 3389, 4295032896LL, 130},
                      TypedCase{"negative_is_level_0", 3389, -7300, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(MouseInfoTest, PlainSensorRoundTripStaysOnTheLevel) {
  const MouseInfo info = Info(3389, 100, 130, 100);
  for (int level = 0; level <= 130; ++level) EXPECT_EQ(info.LevelOfDpi(info.DpiOfLevel(level)), level) << level;
}

TEST(MouseInfoTest, WideSensorTypedValueOfALevelAbove48IsOneLevelLower) {
  // The typed rule counts from 5000 where the shown rule counts from 4900: the documented behaviour.
  const MouseInfo info = Info(MouseInfo::kWideSensor, 100, 130, 100);
  // For example, level 60 shows as 7300 and typing 7300 gives 59; even 99999 reaches only 129 on
  // this sensor.
  for (int level = 50; level <= 130; ++level) EXPECT_EQ(info.LevelOfDpi(info.DpiOfLevel(level)), level - 1) << level;
  EXPECT_EQ(info.LevelOfDpi(99999), 129);
}

TEST(MouseInfoTest, ButtonTableIsRefusedWhenEmptyOrBeyondTheCommand) {
  // Counts from 1 to 170 three-byte entries pass; 171 entries would be 513 bytes.
  EXPECT_FALSE(Info(3389, 1, 1, 1, 0).IsTableValid());
  EXPECT_TRUE(Info(3389, 1, 1, 1, 11).IsTableValid());
  EXPECT_TRUE(Info(3389, 1, 1, 1, 170).IsTableValid());
  EXPECT_FALSE(Info(3389, 1, 1, 1, 171).IsTableValid());
  EXPECT_EQ(Info(3389, 1, 1, 1).MacroMemory(), 16 * 128);
}

// The emulated mouse's own table: back at position 3, forward at 4.
std::vector<uint8_t> FactoryTable() {
  // Positions 3 and 4 hold 0x10 0x08 and 0x10 0x10, the opposite order from the factory assignment
  // list, which is what makes Build swap keys 3 and 4.
  return {0x10, 0x01, 0, 0x10, 0x02, 0, 0x10, 0x04, 0, 0x10, 0x08, 0, 0x10, 0x10, 0, 0x13, 1,
          0,    0x13, 2, 0, 0x13, 3,    0, 0xA0, 0x1B, 0, 0x16, 0x90, 1, 0x14, 0x78, 2};
}

std::vector<KeyBinding> FactoryKeys() {
  std::vector<KeyBinding> keys;
  for (const KeyCode& c : MouseButtonMap::FactoryAssignments()) keys.push_back({c, c});
  return keys;
}

TEST(MouseButtonMapTest, FactoryTableSwapsBackAndForward) {
  // Build gives each key the table position that holds its factory code.
  const auto map = MouseButtonMap::Build(FactoryTable(), 11);
  const MouseButtonMap::Positions expected = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(map, expected);
}

TEST(MouseButtonMapTest, ShuffledTableAndMissingFunctionsGiveNoButton) {
  // Buttons: rapid fire removed (a plain key instead), left and right exchanged, layer key twice.
  std::vector<uint8_t> t = FactoryTable();
  // Entries 0 and 1 are swapped, entry 10 becomes a plain key and entry 9 becomes a copy of entry
  // 8. Keys 9 and 10 then find no code and get 0xAA, while key 8, now present twice, takes the
  // first match, position 8.
  std::swap_ranges(t.begin(), t.begin() + 3, t.begin() + 3);
  t[30] = 0x20;
  t[31] = 0x04;
  t[32] = 0;
  t[27] = 0xA0;
  t[28] = 0x1B;
  t[29] = 0;
  const auto map = MouseButtonMap::Build(t, 11);
  const MouseButtonMap::Positions expected = {1, 0, 2, 4, 3, 5, 6, 7, 8, 0xAA, 0xAA};
  EXPECT_EQ(map, expected);
}

TEST(MouseButtonMapTest, FewerButtonsLeaveTheLaterKeysWithout) {
  std::vector<uint8_t> t = FactoryTable();
  // With four entries left, key 4 still finds position 3, but key 3's code at position 4 is gone;
  // the result keeps one slot per key.
  t.resize(3 * 4);
  const auto map = MouseButtonMap::Build(t, 4);
  const MouseButtonMap::Positions expected = {0, 1, 2, 0xAA, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(map, expected);
}

TEST(MouseButtonMapTest, PayloadWritesForwardAtTheMouseButtonAndRenumbersMacros) {
  std::vector<KeyBinding> keys = FactoryKeys();
  // Key 4 (back) becomes forward; key 9 gets macro 5, key 2 macro 3: upload order 3, 5.
  keys[4].current = {0x10, 0x10, 0};
  keys[9].current = {KeyCode::kMacroInMode, 5, 1};
  keys[2].current = {KeyCode::kMacroRepeated, 3, 0};
  // A macro beyond the list falls back to the key's default.
  keys[8].current = {KeyCode::kMacroInMode, 9, 0};
  const auto table = FactoryTable();
  const auto map = MouseButtonMap::Build(table, 11);
  // The payload starts from the table and each key's current code goes to its mapped position.
  // Macros are renumbered by upload rank (3 → 0, 5 → 1), while macro 9 is not below the count 6,
  // so key 8 keeps its factory code.
  const auto payload = MouseButtonMap::BuildPayload(table, 11, map, keys, 6);
  ASSERT_EQ(payload.size(), 33u);
  auto at = [&](int button) {
    return KeyCode{payload[3 * size_t(button)], payload[3 * size_t(button) + 1], payload[3 * size_t(button) + 2]};
  };
  EXPECT_EQ(at(3), (KeyCode{0x10, 0x10, 0}));  // back's button now sends forward
  EXPECT_EQ(at(4), (KeyCode{0x10, 0x10, 0}));  // forward's button unchanged
  EXPECT_EQ(at(2), (KeyCode{KeyCode::kMacroRepeated, 0, 0}));
  EXPECT_EQ(at(9), (KeyCode{KeyCode::kMacroInMode, 1, 1}));
  EXPECT_EQ(at(8), (KeyCode{0xA0, 0x1B, 0}));
  EXPECT_EQ(MouseButtonMap::ListMacros(map, keys, 6), (std::vector<int>{3, 5}));
}

TEST(MouseButtonMapTest, KeyWithoutButtonIsNotWritten) {
  std::vector<uint8_t> t = FactoryTable();
  // Key 10 no longer finds its code, so its changed binding has no position; with no macros, the
  // payload is the table byte for byte.
  t[30] = 0x20;  // no rapid-fire button
  t[31] = 0x05;
  std::vector<KeyBinding> keys = FactoryKeys();
  keys[10].current = {0x20, 0x06, 0};
  const auto map = MouseButtonMap::Build(t, 11);
  const auto payload = MouseButtonMap::BuildPayload(t, 11, map, keys, 0);
  EXPECT_EQ(payload, t);
}

TEST(MouseButtonMapTest, TableOfTheWrongSizeIsRefused) {
  const auto map = MouseButtonMap::Build(FactoryTable(), 11);
  // A count that disagrees with the table length, an empty table, and 171 entries of matching
  // length are all refused with an empty payload.
  EXPECT_TRUE(MouseButtonMap::BuildPayload(FactoryTable(), 12, map, FactoryKeys(), 0).empty());
  EXPECT_TRUE(MouseButtonMap::BuildPayload({}, 0, map, FactoryKeys(), 0).empty());
  std::vector<uint8_t> big(3 * 171, 0);
  EXPECT_TRUE(MouseButtonMap::BuildPayload(big, 171, map, FactoryKeys(), 0).empty());
}

struct CodeCase {
  uint16_t code;
  devices::MouseNotification expected;
};
class MouseNotificationCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(MouseNotificationCodes, Classify) {
  EXPECT_EQ(devices::MouseNotification::Classify(GetParam().code), GetParam().expected) << std::hex << GetParam().code;
}

using A = devices::MouseNotification::Action;
// The low digit of 0x10xy and 0x11xy is the profile, so 0x1132 is profile 2 at stage 3, and 0x1172
// keeps profile 2 without its stage 7. 0x0400, 0x0402, 0x1200 and the extreme codes decode to a
// default-constructed notification.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseNotificationCodes,
    ::testing::Values(CodeCase{0x0401, {A::Reload}}, CodeCase{0x0403, {A::Reactive}},
                      CodeCase{0x1002, {A::ProfileSwitch, 2, -1}},
                      // x of 0x10xy carries nothing; 0x11xy carries the stage in x.
                      CodeCase{0x1053, {A::ProfileSwitch, 3, -1}}, CodeCase{0x1132, {A::ProfileSwitch, 2, 3}},
                      // A stage beyond the five is not taken.
                      CodeCase{0x1172, {A::ProfileSwitch, 2, -1}}, CodeCase{0x0400, {}}, CodeCase{0x0402, {}},
                      CodeCase{0x1200, {}}, CodeCase{0x0FFF, {}}, CodeCase{0xFFFF, {}}, CodeCase{0x0000, {}}));

}  // namespace

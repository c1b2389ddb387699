// Getter, setter and self-filling rules on in-memory sections.
#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profiles/CHs6533Profiledata.h"
#include "profiles/CJsonFile.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"

using namespace profiles;
using namespace profiles_test;

namespace {

// Parses JSON through CJsonFile::ParseText; a parse failure fails the test without stopping it,
// prints the offending text, and still returns v.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(CJsonFile::ParseText(text, &v)) << text;
  return v;
}

// Builds a record with a distinct non-zero value in each compared field, so a field that is lost
// or swapped on its way through a section shows up as an inequality. RunState keeps its default.
device::LightInfo SampleLight() {
  device::LightInfo li;
  li.SelectItem = 19;
  li.Light = 5;
  li.Speed = 2;
  li.Fx = 1;
  li.MultiColor = 1;
  li.Red = 10;
  li.Green = 20;
  li.Blue = 30;
  li.ZZCCLedMode = 2;
  li.CustomGroup = 7;
  li.OldLedmode = 3;
  return li;
}

}  // namespace

// When the section has no LightInfo object, the getter falls back to the last record passed to
// SetLightInfo. This holds both when the key is absent and when the section is not an object at
// all.
TEST(ProfileRules, MissingLightInfoReturnsTheCachedRecordUnchanged) {
  CKeyboardProfiledata p;
  EXPECT_EQ(p.GetLightInfo(), device::LightInfo{});  // all zero at construction
  p.SetLightInfo(SampleLight());
  // Only KeyList is present, so there is no LightInfo to read and the cached SampleLight comes
  // back.
  p.SetSection(Parse(R"({"KeyList": []})"));
  EXPECT_EQ(p.GetLightInfo(), SampleLight());
  p.SetSection(Json::Value("not an object"));
  EXPECT_EQ(p.GetLightInfo(), SampleLight());
}

// RunState is set to 9 but is not written. q, filled only from p's section, reads back SampleLight
// with its default RunState, so the equality shows RunState was dropped.
TEST(ProfileRules, LightInfoRoundTripsAndRunStateIsNeverStored) {
  CKeyboardProfiledata p;
  device::LightInfo li = SampleLight();
  li.RunState[0] = 9;
  p.SetLightInfo(li);
  EXPECT_FALSE(p.Section()["LightInfo"].isMember("RunState"));
  // A fresh object has no cached record, so what q returns comes from the section alone.
  CKeyboardProfiledata q;
  q.SetSection(p.Section());
  EXPECT_EQ(q.GetLightInfo(), SampleLight());
  // Written as an integer even though it reads as a flag.
  EXPECT_TRUE(p.Section()["LightInfo"]["MultiColor"].isIntegral());
  EXPECT_FALSE(p.Section()["LightInfo"]["MultiColor"].isBool());
}

// A value of the wrong JSON type reads as missing (0); numbers are truncated
// to the record's width; booleans read as 0/1 and non-zero means true for flags.
struct ValueCase {
  const char* name;
  const char* json;  // value of LightInfo.Light and LightInfo.MultiColor
  // Expected byte for Light. Numbers keep their low 8 bits, e.g. 258 = 0x102 reads as 2 and -1
  // reads as 255.
  uint8_t light;
  // Expected MultiColor, read as a flag: any non-zero value gives 1, so 258 gives 2 for Light but
  // 1 here.
  uint8_t multi;
};

class ProfileWrongTypes : public ::testing::TestWithParam<ValueCase> {};

// The same JSON value fills both fields, while the well-typed Red 7 beside them must still read
// correctly.
TEST_P(ProfileWrongTypes, ReadAsMissingOrTruncated) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(std::string(R"({"LightInfo": {"Red": 7, "Light": )") + GetParam().json + R"(, "MultiColor": )" +
                     GetParam().json + "}}"));
  const device::LightInfo li = p.GetLightInfo();
  EXPECT_EQ(li.Light, GetParam().light);
  EXPECT_EQ(li.MultiColor, GetParam().multi);
  EXPECT_EQ(li.Red, 7);
}

// 3.9 truncates to 3. 1e300 reads as 0 for Light, yet as 1 for the flag because it is non-zero.
// The largest uint64 reads as 255, its low byte. The lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrongTypes,
                         ::testing::Values(ValueCase{"string", R"("3")", 0, 0}, ValueCase{"object", R"({"a":1})", 0, 0},
                                           ValueCase{"array", "[3]", 0, 0}, ValueCase{"null", "null", 0, 0},
                                           ValueCase{"bool", "true", 1, 1}, ValueCase{"wide", "258", 2, 1},
                                           ValueCase{"negative", "-1", 255, 1}, ValueCase{"fraction", "3.9", 3, 1},
                                           ValueCase{"huge", "1e300", 0, 1}, ValueCase{"zero", "0", 0, 0},
                                           ValueCase{"uint64", "18446744073709551615", 255, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every section holds the wrong JSON type (an array where an object is read, a string for a
// number, and so on). Each getter returns its default, and the later setters overwrite those
// values.
TEST(ProfileRules, SectionsOfTheWrongTypeReadAsMissingAndSettersReplaceThem) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"SystemStages": [1,2], "KeyList": {"a": 1}, "LightList": "x", "AudioLightInfo": 5,
                         "CustomLightMode": 3, "FrameIntervalTime": "100"})"));
  EXPECT_EQ(p.GetSystemStages(), KeyboardSystemStages{});
  EXPECT_TRUE(p.GetKeyList().empty());
  EXPECT_TRUE(p.GetLightList().empty());
  EXPECT_EQ(p.GetAudioLightInfo(), device::AudioLightInfo{});
  // CustomLightMode is a bare number rather than an object, so the group index reads 0.
  EXPECT_EQ(p.GetCustomGroupIndex(), 0);
  EXPECT_EQ(p.GetFrameIntervalTime(), 0);

  // Reading back after the setters shows the wrong-typed sections were replaced.
  KeyboardSystemStages s;
  s.PollingRate = 2;
  p.SetSystemStages(s);
  p.SetCustomGroupIndex(4);
  EXPECT_EQ(p.GetSystemStages().PollingRate, 2);
  EXPECT_EQ(p.GetCustomGroupIndex(), 4);
}

// 7ColorFlags is stored as 5 and ColorTypeFlags as 0, yet both read as 1. The getter forces the
// foreground selection whatever the stored values are.
TEST(ProfileRules, AudioLightInfoAlwaysReadsWithTheForegroundSelected) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"AudioLightInfo": {"AudioMode": 2, "BkColorR": 1, "FgColorB": 9,
                         "7ColorFlags": 5, "ColorTypeFlags": 0}})"));
  const device::AudioLightInfo a = p.GetAudioLightInfo();
  EXPECT_EQ(GetAudioByte(a, kAudioMode), 2);
  EXPECT_EQ(GetAudioByte(a, kBkColorR), 1);
  EXPECT_EQ(GetAudioByte(a, kFgColorB), 9);
  EXPECT_EQ(GetAudioByte(a, k7ColorFlags), 1);
  EXPECT_EQ(GetAudioByte(a, kColorTypeFlags), 1);

  // A missing record reads as zeros and clears the cache.
  p.SetSection(Parse("{}"));
  EXPECT_EQ(p.GetAudioLightInfo(), device::AudioLightInfo{});
  EXPECT_EQ(p.CachedAudioLightInfo(), device::AudioLightInfo{});
}

// Byte b is set to b + 1, except ColorTypeFlags, which is 0. FgColorG then reading 6 shows it is
// byte 5.
TEST(ProfileRules, AudioLightInfoWritesAllNineBytesAsIntegers) {
  CKeyboardProfiledata p;
  device::AudioLightInfo a;
  for (int b = 0; b < kAudioLightBytes; ++b) SetAudioByte(a, b, static_cast<uint8_t>(b == kColorTypeFlags ? 0 : b + 1));
  p.SetAudioLightInfo(a);
  const Json::Value& o = p.Section()["AudioLightInfo"];
  EXPECT_EQ(o.size(), 9u);
  EXPECT_EQ(o["FgColorG"].asInt(), 6);
  // The setter stores this flag as given; only the getter forces it to 1.
  EXPECT_EQ(o["ColorTypeFlags"].asInt(), 0);
}

// Null elements stay in the list as all-zero entries, so later entries keep their positions. The
// non-object 5 is kept too, but marked invalid.
TEST(ProfileRules, LightListNullElementsAreUnusedSlots) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"LightList": [null, {"LEDREGMode": 2, "LEDDirection": 7, "red": 300}, 5]})"));
  const auto list = p.GetLightList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], LightListEntry{});
  EXPECT_EQ(list[1].valid, 1);
  EXPECT_EQ(list[1].LEDREGMode, 2);
  // LEDDirection is read as a flag, so 7 becomes 1.
  EXPECT_EQ(list[1].LEDDirection, 1);
  // 300 keeps its low byte, 44.
  EXPECT_EQ(list[1].red, 300 % 256);
  EXPECT_EQ(list[2].valid, 0);
}

// 7340288 is 0x700100, read as the bytes {0x70, 0x01, 0x00}; 2097193 is 0x200029 and 2097210 is
// 0x20003A. position is the element's index in the array.
TEST(ProfileRules, KeyListReadsPackedCodesAndSetKeyListRewritesOnlyAssignment) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"KeyList": [{"Assignment": 2097193, "DefaultAssignment": 2097193},
                                     {"Assignment": 7340288, "DefaultAssignment": 2097210}]})"));
  auto keys = p.GetKeyList();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].position, 1);
  EXPECT_EQ(keys[1].Current(), (KeyCode{0x70, 0x01, 0x00}));
  EXPECT_EQ(keys[1].Default(), (KeyCode{0x20, 0x00, 0x3A}));

  // SetKeyList writes only Assignment from Current(), so DefaultAssignment in the section stays
  // 0x200029.
  keys[0].SetCurrent({0x20, 0x00, 0x04});
  keys[0].SetDefault({0x11, 0x11, 0x11});  // never written
  p.SetKeyList(keys);
  EXPECT_EQ(p.Section()["KeyList"][0]["Assignment"].asInt(), 0x200004);
  EXPECT_EQ(p.Section()["KeyList"][0]["DefaultAssignment"].asInt(), 0x200029);
}

// A non-numeric Assignment makes Current() fall back to the key's DefaultAssignment, 0x200029. A
// non-object element reads as an empty code.
TEST(ProfileRules, DamagedAssignmentFallsBackToTheKeysOwnFunction) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"KeyList": [{"Assignment": "x", "DefaultAssignment": 2097193}, 7]})"));
  const auto keys = p.GetKeyList();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Current(), (KeyCode{0x20, 0x00, 0x29}));
  EXPECT_EQ(keys[1].Current(), KeyCode{});
}

// LoadOther fills a separate section from Device[0] of another file, leaving the main KeyList
// empty. SaveOther writes that section back, so the edited Assignment appears in the file.
TEST(ProfileRules, OtherKeyListUsesTheSecondarySection) {
  ScratchFolder dir;
  WriteText(dir.Path("o.Json"), R"({"Device": [{"KeyList": [{"Assignment": 1, "DefaultAssignment": 2}]}]})");
  CKeyboardProfiledata p;
  p.LoadOther(dir.Path("o.Json"));
  auto other = p.GetOtherKeyList();
  ASSERT_EQ(other.size(), 1u);
  EXPECT_TRUE(p.GetKeyList().empty());
  other[0].SetCurrent(KeyCode::FromPacked(5));
  p.SetOtherKeyList(other);
  ASSERT_TRUE(p.SaveOther(dir.Path("o.Json")));
  EXPECT_EQ(CJsonFile().ReadJson(dir.Path("o.Json"))["Device"][0]["KeyList"][0]["Assignment"].asInt(), 5);
}

// Reading a group also resizes it in the section. Group 0, holding one colour, grows to 3 with
// zeroed slots. Reading group 2 creates it with 170 zero colours.
TEST(ProfileRules, CustomColoursFillAMissingGroupWithZerosInTheSection) {
  CKeyboardProfiledata p;
  p.SetSection(Parse(R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}]]}})"));
  const auto g0 = p.GetCustomLightColors(0, 3);
  ASSERT_EQ(g0.size(), 3u);
  EXPECT_EQ(g0[0], (RgbaColor{1, 2, 3, 4}));
  EXPECT_EQ(g0[2], RgbaColor{});
  // The stored array is padded too, not only the returned vector.
  EXPECT_EQ(p.Section()["CustomLightMode"]["LightColorInfo"][0].size(), 3u);

  const auto g2 = p.GetCustomLightColors(2, 170);
  EXPECT_EQ(g2, std::vector<RgbaColor>(170));
  const Json::Value& group2 = p.Section()["CustomLightMode"]["LightColorInfo"][2];
  ASSERT_EQ(group2.size(), 170u);
  EXPECT_EQ(group2[169]["Alpha"].asInt(), 0);
}

// A huge group index, a huge count or a negative index returns empty and creates nothing. A setter
// with an out-of-range index leaves the section null.
TEST(ProfileRules, CustomColoursOutOfRangeAreRefusedWithoutGrowingTheSection) {
  CKeyboardProfiledata p;
  EXPECT_TRUE(p.GetCustomLightColors(1 << 30, 170).empty());
  EXPECT_TRUE(p.GetCustomLightColors(0, 1 << 30).empty());
  EXPECT_TRUE(p.GetCustomLightColors(-1, 1).empty());
  p.SetCustomLightColors({RgbaColor{1, 1, 1, 1}}, 1 << 30);
  EXPECT_TRUE(p.Section().isNull());
}

// Writing group 5 into an empty section pads LightColorInfo to six groups, indices 0 to 5.
TEST(ProfileRules, SetCustomColoursWritesTheGroupAndReadsBack) {
  CKeyboardProfiledata p;
  std::vector<RgbaColor> colours(170, RgbaColor{9, 8, 7, 255});
  p.SetCustomLightColors(colours, 5);
  EXPECT_EQ(p.GetCustomLightColors(5, 170), colours);
  EXPECT_EQ(p.Section()["CustomLightMode"]["LightColorInfo"].size(), 6u);
}

struct EqCase {
  // EQ type passed to PresetRow and SetEqValues.
  int eqType;
  // Expected row in EQHzValueInfo, or -1 when the type has none.
  int row;
};

class HeadsetEqRows : public ::testing::TestWithParam<EqCase> {};

// SetEqValues writes into the row PresetRow picks. For a type without a row it writes nothing, and
// GetEqValues returns empty.
TEST_P(HeadsetEqRows, PresetRowOfEachType) {
  EXPECT_EQ(CHs6533Profiledata::PresetRow(GetParam().eqType), GetParam().row);
  CHs6533Profiledata p;
  CHs6533Profiledata::EqValues values{};
  // type + 100 marks which row received the write.
  values[0] = GetParam().eqType + 100;
  p.SetEqValues(GetParam().eqType, values);
  if (GetParam().row < 0) {
    EXPECT_TRUE(p.Section().isNull());
    EXPECT_TRUE(p.GetEqValues(GetParam().eqType).empty());
  } else {
    EXPECT_EQ(p.Section()["EQHzValueInfo"][GetParam().row][0]["value"].asInt(), GetParam().eqType + 100);
    EXPECT_EQ(p.GetEqValues(GetParam().eqType)[0], GetParam().eqType + 100);
  }
}

// In these cases, types 1 to 12 map to their own row, 13 has none, and 0, 14 and -3 fall to row 1.
INSTANTIATE_TEST_SUITE_P(Cases, HeadsetEqRows,
                         ::testing::Values(EqCase{0, 1}, EqCase{1, 1}, EqCase{7, 7}, EqCase{12, 12}, EqCase{13, -1},
                                           EqCase{14, 1}, EqCase{-3, 1}));

// Type 0 reads row 1, which holds -3, a wrong-typed "x" and a bare 4. The read returns ten bands,
// zero where a value is missing or wrong-typed. It also pads the stored row to ten, turning the
// bare 4 into a band of value 0.
TEST(ProfileRules, EqValuesFillMissingBandsWithZeros) {
  CHs6533Profiledata p;
  p.SetSection(Parse(R"({"EQHzValueInfo": [null, [{"value": -3}, {"value": "x"}, 4]]})"));
  const auto values = p.GetEqValues(0);
  ASSERT_EQ(values.size(), 10u);
  EXPECT_EQ(values[0], -3);
  EXPECT_EQ(values[1], 0);
  const Json::Value& row = p.Section()["EQHzValueInfo"][1];
  ASSERT_EQ(row.size(), 10u);
  EXPECT_EQ(row[9]["value"].asInt(), 0);
  EXPECT_EQ(row[2]["value"].asInt(), 0);  // the wrong-typed element became a band

  // Reading custom group 3 creates it with ten zero bands; index 100000 is refused with an empty
  // result.
  const auto custom = p.GetCustomEqValues(3);
  EXPECT_EQ(custom, std::vector<int32_t>(10, 0));
  EXPECT_EQ(p.Section()["CustomEQHzValueInfo"][3].size(), 10u);
  EXPECT_TRUE(p.GetCustomEqValues(100000).empty());
}

// EqType 13 and index -1 survive the round trip through the section unchanged. Valid UTF-8 names
// are kept, while the stray 0xFF byte becomes U+FFFD, EF BF BD.
TEST(ProfileRules, HeadsetSettingsAndNamesRoundTrip) {
  CHs6533Profiledata p;
  HeadsetSystemSetStages s;
  s.EqType = 13;
  s.CustomEqSeletIndex = -1;
  s.MicInValue = 80;
  p.SetSystemSetStages(s);
  p.SetCustomEqNames({"Rock", "Z\xC3\xBCrich", std::string("bad\xFF")});
  CHs6533Profiledata q;
  q.SetSection(p.Section());
  EXPECT_EQ(q.GetSystemSetStages(), s);
  const auto names = q.GetCustomEqNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1], "Z\xC3\xBCrich");
  EXPECT_EQ(names[2], "bad\xEF\xBF\xBD");
}

// The second section lists one stage, which overwrites entry 0, while entries 1 and 2 from the
// earlier read remain. Its missing StageActive keeps the cached 2.
TEST(ProfileRules, DpiStagesOverwriteOrAppendAndLaterEntriesStay) {
  CMouseProfiledata p;
  p.SetSection(Parse(R"({"DPIStages": {"StageActive": 2, "StageDPIs": [
      {"StageActive": 1, "StageDPIX": 3, "StageDPIY": 3}, {"StageActive": 1, "StageDPIX": 7},
      {"StageActive": 0, "StageDPIX": 15}]}})"));
  auto stages = p.GetDpiStages();
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(p.GetActiveStage(), 2);
  EXPECT_EQ(stages[1].StageDPIX, 7);

  p.SetSection(Parse(R"({"DPIStages": {"StageDPIs": [{"StageActive": 1, "StageDPIX": 99}]}})"));
  stages = p.GetDpiStages();
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].StageDPIX, 99);
  EXPECT_EQ(stages[2].StageDPIX, 15);
  EXPECT_EQ(p.GetActiveStage(), 2);  // the cached value

  p.SetActiveStage(4);
  EXPECT_EQ(p.Section()["DPIStages"]["StageActive"].asInt(), 4);
}

// DoubleClickTime 500 does not fit a byte and still reads intact. ReportStage comes from
// ReportStages.StageActive, and a numeric CorrectName reads as an empty string.
TEST(ProfileRules, MouseSystemWordsAndCorrectInfo) {
  CMouseProfiledata p;
  p.SetSection(Parse(R"({"SystemStages": {"DoubleClickTime": 500, "WheelScorlllinse": 3},
                         "ReportStages": {"StageActive": 3},
                         "CorrectInfo": [{"CorrectPixThresh": 4, "CorrectMinSq": 9, "CorrectSelect": 1,
                                          "CorrectName": 12}]})"));
  const MouseSystemStages m = p.GetMouseSystem();
  EXPECT_EQ(m.DoubleClickTime, 500);
  EXPECT_EQ(m.WheelScorlllinse, 3);
  EXPECT_EQ(m.ReportStage, 3);
  const auto correct = p.GetCorrectInfo();
  ASSERT_EQ(correct.size(), 1u);
  EXPECT_EQ(correct[0].CorrectMinSq, 9);
  EXPECT_EQ(correct[0].CorrectName, "");

  MouseSystemStages n = m;
  n.ReportStage = 1;
  p.SetMouseSystem(n);
  EXPECT_EQ(p.Section()["ReportStages"]["StageActive"].asInt(), 1);
  EXPECT_EQ(p.GetMouseSystem(), n);
}

// Setters change only the in-memory section; the file appears after Save, which writes it under
// Device[0].
TEST(ProfileRules, SettersNeverTouchTheDisk) {
  ScratchFolder dir;
  CKeyboardProfiledata p;
  p.SetProfilePath(dir.Path("p.Json"));
  p.SetLightInfo(SampleLight());
  p.SetFrameIntervalTime(120);
  p.SetDefaultMainPage(1);
  EXPECT_FALSE(Exists(dir.Path("p.Json")));
  ASSERT_TRUE(p.Save());
  const Json::Value saved = CJsonFile().ReadJson(dir.Path("p.Json"))["Device"][0];
  EXPECT_EQ(saved["FrameIntervalTime"].asInt(), 120);
  EXPECT_EQ(saved["Default_Main_page"].asInt(), 1);
}

// Builds 100000 entries per list. The size assert ensures it is the list limit being tested, not
// the file size limit; both getters stop at kMaxListEntries.
TEST(ProfileRules, HugeArraysAreReadOnlyUpToTheListLimit) {
  std::string text = R"({"KeyList": [)";
  for (int i = 0; i < 100000; ++i) text += i ? ",{\"Assignment\":1}" : "{\"Assignment\":1}";
  text += R"(], "LightList": [)";
  for (int i = 0; i < 100000; ++i) text += i ? ",null" : "null";
  text += "]}";
  ASSERT_LT(text.size(), CJsonFile::kMaxFileSize);
  CKeyboardProfiledata p;
  p.SetSection(Parse(text));
  EXPECT_EQ(p.GetKeyList().size(), CBasicProfiledata::kMaxListEntries);
  EXPECT_EQ(p.GetLightList().size(), CBasicProfiledata::kMaxListEntries);
}

// The shipped default profiles and light name table agree with the device
// models of the emulator and carry every section the devices read.
#include <gtest/gtest.h>

#include <set>

#include "ProfileTestSupport.h"
#include "emu/HeadsetFirmware.h"
#include "emu/KeyboardFirmware.h"
#include "emu/MouseFirmware.h"
#include "emu/MousepadFirmware.h"
#include "profiles/CHs6533Profiledata.h"
#include "profiles/CJsonFile.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/LightNameTable.h"

using namespace profiles;
using namespace profiles_test;

namespace {

// Expected packed code for key-list entries past the end of the model's factory table.
constexpr uint32_t kNoKey = 0x200000;

// An ASSERT inside a void helper only leaves the helper, so the calling test keeps running after a
// load failure.
template <typename Profile>
void LoadDefault(Profile& p, const std::string& kind) {
  p.SetDefaultPath(DefaultDataPath(kind + ".Json"));
  p.SetSection(Json::Value());
  p.Load(p.GetDefaultPath());
  ASSERT_TRUE(p.Section().isObject()) << kind;
}

// Packs the three bytes the way KeyCode does, so expected and actual values compare in the same
// form.
uint32_t Pack(const std::array<uint8_t, 3>& c) { return KeyCode{c[0], c[1], c[2]}.Packed(); }

}  // namespace

TEST(DefaultData, KeyboardKeyListHoldsTheFactoryCodesOfTheKeyboardModel) {
  CKeyboardProfiledata p;
  LoadDefault(p, "keyboard");
  const auto keys = p.GetKeyList();
  ASSERT_EQ(keys.size(), 170u);
  const auto& factory = emu::KeyboardFirmware::FactoryCodes();
  for (size_t i = 0; i < keys.size(); ++i) {
    // Example: if the factory table has fewer than 170 codes, every later index must hold kNoKey
    // as both default and current value.
    const uint32_t expected = i < factory.size() ? Pack(factory[i]) : kNoKey;
    EXPECT_EQ(keys[i].Default().Packed(), expected) << "key " << i;
    EXPECT_EQ(keys[i].Current().Packed(), expected) << "key " << i;
    EXPECT_EQ(keys[i].position, i);
  }
  // The raw file stores both as integers.
  const Json::Value raw = CJsonFile().ReadJson(DefaultDataPath("keyboard.Json"))["Device"][0]["KeyList"];
  // Read from the raw file, because the profile's accessors would hide how the values are stored.
  EXPECT_TRUE(raw[55]["Assignment"].isIntegral());
  EXPECT_TRUE(raw[55]["DefaultAssignment"].isIntegral());
}

TEST(DefaultData, MouseKeyListHoldsTheButtonsInTheProgramsOrder) {
  CMouseProfiledata p;
  LoadDefault(p, "mouse");
  const auto keys = p.GetKeyList();
  const auto& buttons = emu::MouseFirmware::FactoryButtons();
  ASSERT_EQ(keys.size(), buttons.size());
  for (size_t j = 0; j < keys.size(); ++j) {
    // The model holds back and forward at positions 3 and 4, the program's keys 4 and 3.
    const size_t position = j == 3 ? 4 : j == 4 ? 3 : j;
    EXPECT_EQ(keys[j].Default().Packed(), Pack(buttons[position])) << "key " << j;
  }
}

TEST(DefaultData, KeyboardSectionsAreComplete) {
  CKeyboardProfiledata p;
  LoadDefault(p, "keyboard");
  const Json::Value& s = p.Section();
  for (const char* key : {"LightInfo", "AudioLightInfo", "LightList", "KeyList", "SystemStages", "FrameIntervalTime",
                          "Default_Main_page", "CustomLightMode"}) {
    EXPECT_TRUE(s.isMember(key)) << key;
  }
  EXPECT_EQ(s["LightInfo"].size(), 11u);
  EXPECT_EQ(s["AudioLightInfo"].size(), 9u);
  EXPECT_EQ(s["SystemStages"].size(), 7u);
  const auto lights = p.GetLightList();
  ASSERT_EQ(lights.size(), 170u);
  for (const auto& e : lights) EXPECT_EQ(e.valid, 0);  // no per-key overlay by default
  // Eight custom colour groups of 170 keys.
  EXPECT_EQ(s["CustomLightMode"]["LightColorInfo"].size(), 8u);
  EXPECT_EQ(p.GetCustomLightColors(7, 170), std::vector<RgbaColor>(170, RgbaColor{255, 128, 0, 255}));
  // Range checks only, so the file's values may change within these limits without breaking the
  // test.
  EXPECT_GE(p.GetFrameIntervalTime(), 60);
  EXPECT_LE(p.GetSystemStages().KeyShake, 4);
  EXPECT_LE(p.GetSystemStages().PollingRate, 3);
  EXPECT_LE(p.GetSystemStages().RepeatDelay, 3);
}

TEST(DefaultData, MouseMousepadAndHeadsetSectionsAreComplete) {
  CMouseProfiledata mouse;
  LoadDefault(mouse, "mouse");
  EXPECT_EQ(mouse.GetDpiStages().size(), 5u);
  EXPECT_EQ(mouse.GetActiveStage(), 1);
  EXPECT_EQ(mouse.GetLightList().size(), 15u);
  for (const char* key : {"SystemStages", "ReportStages", "CorrectInfo", "AudioLightInfo"}) {
    EXPECT_TRUE(mouse.Section().isMember(key)) << key;
  }

  // The mousepad file is read through the base profile class, which is enough to reach its light
  // list.
  CBasicProfiledata pad;
  LoadDefault(pad, "MousePad");
  EXPECT_EQ(pad.GetLightList().size(), 15u);

  CHs6533Profiledata hd;
  LoadDefault(hd, "HD");
  EXPECT_EQ(hd.GetLightList().size(), 13u);
  // Each preset index gives ten band values; presets 1 and 12 are pinned exactly.
  EXPECT_EQ(hd.GetEqValues(1), (std::vector<int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
  EXPECT_EQ(hd.GetEqValues(12), (std::vector<int32_t>{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
  for (const char* key : {"SystemSetStages", "CustomEQHzValueInfo", "CustomEQNameInfo"}) {
    EXPECT_TRUE(hd.Section().isMember(key)) << key;
  }
}

// Kind number (light-type index), the effect codes the emulated firmware
// accepts, and the number of effects of the device.
struct LightRow {
  const char* kind;
  int lightType;
  int first;
  int last;
  // Must equal the lengths of names, codes and visible, which the table keeps parallel.
  size_t count;
};

class DefaultLightNames : public ::testing::TestWithParam<LightRow> {};

// Loads one light-type row of the shared table. Each code must lie within the model's accepted
// range and appear once. The default profile must start on an entry marked visible.
TEST_P(DefaultLightNames, EveryEffectCodeIsAcceptedByTheDeviceModel) {
  const LightNameTable t = LightNameTable::Load(DefaultDataPath("default_light.json"), GetParam().lightType);
  ASSERT_EQ(t.names.size(), GetParam().count);
  ASSERT_EQ(t.codes.size(), GetParam().count);
  ASSERT_EQ(t.visible.size(), GetParam().count);
  std::set<uint8_t> distinct;
  for (size_t i = 0; i < t.codes.size(); ++i) {
    EXPECT_GE(t.codes[i], GetParam().first) << i;
    EXPECT_LE(t.codes[i], GetParam().last) << i;
    EXPECT_FALSE(t.names[i].empty());
    distinct.insert(t.codes[i]);
  }
  // Equal sizes mean no code appears twice.
  EXPECT_EQ(distinct.size(), t.codes.size());
  EXPECT_FALSE(t.areaNames.empty());
  // Every default profile starts on a visible effect.
  CBasicProfiledata p;
  LoadDefault(p, GetParam().kind);
  const uint8_t select = p.GetLightInfo().SelectItem;
  // SelectItem is used as an index into visible, so it is bounded first.
  ASSERT_LT(select, t.visible.size());
  EXPECT_TRUE(t.visible[select]);
}

// The keyboard row starts at code 0; the other rows take both bounds from their device model.
INSTANTIATE_TEST_SUITE_P(Rows, DefaultLightNames,
                         ::testing::Values(LightRow{"keyboard", 0, 0, emu::KeyboardFirmware::kHighestEffectCode, 31},
                                           LightRow{"mouse", 1, emu::MouseFirmware::kFirstEffectCode,
                                                    emu::MouseFirmware::kLastEffectCode, 10},
                                           LightRow{"MousePad", 2, emu::MousepadFirmware::kFirstEffectCode,
                                                    emu::MousepadFirmware::kLastEffectCode, 9},
                                           LightRow{"HD", 3, emu::HeadsetFirmware::kFirstEffectCode,
                                                    emu::HeadsetFirmware::kLastEffectCode, 9}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(DefaultLightNames, KeyboardModesKeepTheOrderTheLightingTablesAssume) {
  const LightNameTable t = LightNameTable::Load(DefaultDataPath("default_light.json"), 0);
  ASSERT_EQ(t.names.size(), 31u);
  // The mode index is the effect code; the lighting engine treats 0x10, 0x15
  // and 0x16 specially, so these must be spin, music rhythm and screen follow.
  for (size_t i = 0; i < t.codes.size(); ++i) EXPECT_EQ(t.codes[i], i);
  EXPECT_EQ(t.names[1], "light_name_static");
  EXPECT_EQ(t.names[2], "light_name_breathing");
  EXPECT_EQ(t.names[3], "light_name_spectrum");
  EXPECT_EQ(t.names[16], "light_name_spin");
  EXPECT_EQ(t.names[17], "light_name_preset_colour");
  EXPECT_EQ(t.names[19], "light_name_custom_colours");
  EXPECT_EQ(t.names[20], "light_name_off");
  EXPECT_EQ(t.names[21], "light_name_music_rhythm");
  EXPECT_EQ(t.names[22], "light_name_screen_follow");
  EXPECT_EQ(t.names[23], "light_name_flash");
  // Modes without an effect of their own stay hidden.
  EXPECT_FALSE(t.visible[0]);
  EXPECT_FALSE(t.visible[28]);
}

TEST(DefaultLightNames, MissingRowOrFileGivesEmptyLists) {
  // Rows 9 and -1 lie outside the table, and a file that does not exist gives empty lists rather
  // than an error.
  EXPECT_TRUE(LightNameTable::Load(DefaultDataPath("default_light.json"), 9).names.empty());
  EXPECT_TRUE(LightNameTable::Load(DefaultDataPath("default_light.json"), -1).names.empty());
  EXPECT_TRUE(LightNameTable::Load("/no/such/file.json", 0).codes.empty());
  Json::Value config;
  ASSERT_TRUE(
      CJsonFile::ParseText(R"({"LightInfo": [[{"LightName": "mine", "Guid": "g"}, {"LightName": 3}]]})", &config));
  // A LightName that is not a string becomes "", so the list still has one entry per light and
  // positions line up.
  EXPECT_EQ(LightNameTable::CustomLightNames(config, 0), (std::vector<std::string>{"mine", ""}));
}

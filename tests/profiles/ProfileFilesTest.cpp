// Loading, completing, saving and keeping aside profile files on disk.
#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profiles/CJsonFile.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonAccess.h"
#include "profiles/ProfileFolders.h"

using namespace profiles;
using namespace profiles_test;

namespace {

// Minimal defaults with one Device element. The tests look for its values (SelectItem 3, Light 4,
// FrameIntervalTime 100) to tell when a profile was filled from the defaults.
constexpr const char* kDefaults = R"({
  "Device": [ { "LightInfo": { "SelectItem": 3, "Light": 4 }, "FrameIntervalTime": 100,
                "KeyList": [ { "Assignment": 2097193, "DefaultAssignment": 2097193 } ] } ],
  "profilename": "default", "profileUUID": "default" })";

// Each test writes kDefaults into its own folder and points the profile at device index 0 and at a
// profile file under "user/". Most tests create that file first.
class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(DefaultPath(), kDefaults);
    m_profile.SetDefaultPath(DefaultPath());
    m_profile.SetProfilePath(ProfilePath());
    m_profile.SetDeviceIndex(0);
  }
  // The defaults file sits beside "user/", not inside it, so UserFiles never lists it.
  std::string DefaultPath() const { return m_dir.Path("keyboard.Json"); }
  std::string ProfilePath() const { return m_dir.Path("user/2024_01_02_03_04_05_006.Json"); }
  Json::Value OnDisk() const { return CJsonFile().ReadJson(ProfilePath()); }
  // Creates "user/" before writing, so the profile file has a folder to land in.
  void WriteProfile(const std::string& text) {
    std::filesystem::create_directories(m_dir.Path("user"));
    WriteText(ProfilePath(), text);
  }
  std::vector<std::string> UserFiles() const { return FilesIn(m_dir.Path("user")); }

  ScratchFolder m_dir;
  CKeyboardProfiledata m_profile;
};

}  // namespace

// The profile has no "Device" key. Load fills element 0 from the defaults, returns that section,
// and rewrites the file, keeping profilename, profileUUID and the unknown "Extra" key. Only the
// profile file remains in "user/", so completing a file leaves no ".bad" copy.
TEST_F(ProfileFiles, MissingDeviceElementIsCompletedFromDefaultsAndWrittenBackWithTheOtherKeys) {
  WriteProfile(R"({"profilename": "Mine", "profileUUID": "2024_01_02_03_04_05_006", "Extra": [1, 2]})");
  const Json::Value section = m_profile.Load(ProfilePath());
  EXPECT_EQ(section["LightInfo"]["SelectItem"].asInt(), 3);
  EXPECT_EQ(m_profile.GetLightInfo().Light, 4);

  const Json::Value disk = OnDisk();
  EXPECT_EQ(disk["profilename"].asString(), "Mine");
  EXPECT_EQ(disk["profileUUID"].asString(), "2024_01_02_03_04_05_006");
  EXPECT_EQ(disk["Extra"].size(), 2u);
  EXPECT_EQ(disk["Device"][0]["FrameIntervalTime"].asInt(), 100);
  EXPECT_EQ(UserFiles(), std::vector<std::string>{"2024_01_02_03_04_05_006.Json"});
}

// With no profile file, Load writes one whose only top-level key is "Device", taken from the
// defaults. No name or identifier is added.
TEST_F(ProfileFiles, MissingFileIsCreatedWithoutNameOrIdentifier) {
  std::filesystem::create_directories(m_dir.Path("user"));
  m_profile.Load(ProfilePath());
  const Json::Value disk = OnDisk();
  ASSERT_TRUE(disk.isObject());
  EXPECT_EQ(disk.getMemberNames(), std::vector<std::string>{"Device"});
  EXPECT_EQ(disk["Device"][0]["LightInfo"]["SelectItem"].asInt(), 3);
}

// A section that is already present is used as it is. SelectItem stays 21, and the file text is
// byte-identical afterwards, so no default members were merged in.
TEST_F(ProfileFiles, PresentSectionIsTakenAsItIsAndTheFileIsNotRewritten) {
  const std::string text = R"({"Device": [{"LightInfo": {"SelectItem": 21}}], "profilename": "p"})";
  WriteProfile(text);
  m_profile.Load(ProfilePath());
  EXPECT_EQ(m_profile.GetLightInfo().SelectItem, 21);
  EXPECT_EQ(ReadText(ProfilePath()), text);
}

// Files that do not parse are kept beside as ".bad" before the defaults replace them.
class ProfileFilesBroken : public ProfileFiles, public ::testing::WithParamInterface<std::string> {};

TEST_P(ProfileFilesBroken, AreKeptAsBadAndTheDefaultsAreUsed) {
  WriteProfile(GetParam());
  m_profile.Load(ProfilePath());
  EXPECT_EQ(m_profile.GetLightInfo().SelectItem, 3);
  EXPECT_EQ(ReadText(ProfilePath() + ".bad"), GetParam());
  EXPECT_EQ(OnDisk()["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(UserFiles(),
            (std::vector<std::string>{"2024_01_02_03_04_05_006.Json", "2024_01_02_03_04_05_006.Json.bad"}));
  // The shipped defaults are never touched.
  EXPECT_EQ(ReadText(DefaultPath()), kDefaults);
}

// Covers text cut off mid-object, a byte string that is not JSON, a top-level array, Device as an
// object, a non-object Device element, and nesting deeper than the reader allows. Each one is
// treated as broken.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileFilesBroken,
                         ::testing::Values(std::string(R"({"Device": [{"LightInfo": {"SelectItem": 2)"),  // truncated
                                           std::string("\x89PNG\r\n\x1a\n garbage", 17),
                                           std::string(R"([1, 2, 3])"),             // not an object
                                           std::string(R"({"Device": {"a": 1}})"),  // Device not an array
                                           std::string(R"({"Device": [7]})"),       // element not an object
                                           // 3000 levels deep: beyond the reader's depth limit
                                           "{\"Device\": " + std::string(3000, '[') + std::string(3000, ']') + "}"));

// Device has two elements. Save writes back element 0, the device index set in SetUp, while
// element 1 and every other top-level key stay as they were read.
TEST_F(ProfileFiles, SaveWritesTheSectionAndKeepsEveryOtherTopLevelKey) {
  WriteProfile(R"({"Device": [{"LightInfo": {"SelectItem": 1}}, {"second": true}],
                   "profilename": "Mine", "profileUUID": "u", "Other": {"x": 1}})");
  m_profile.Load(ProfilePath());
  device::LightInfo li = m_profile.GetLightInfo();
  li.SelectItem = 22;
  m_profile.SetLightInfo(li);
  ASSERT_TRUE(m_profile.Save());
  const Json::Value disk = OnDisk();
  EXPECT_EQ(disk["Device"][0]["LightInfo"]["SelectItem"].asInt(), 22);
  EXPECT_TRUE(disk["Device"][1]["second"].asBool());
  EXPECT_EQ(disk["profilename"].asString(), "Mine");
  EXPECT_EQ(disk["Other"]["x"].asInt(), 1);
}

// The file is broken after Load. Save still succeeds: it keeps the broken bytes as ".bad" and
// writes the section held in memory, which has SelectItem 1.
TEST_F(ProfileFiles, SaveOverAFileBrokenMeanwhileKeepsItAsBad) {
  WriteProfile(R"({"Device": [{"LightInfo": {"SelectItem": 1}}]})");
  m_profile.Load(ProfilePath());
  WriteText(ProfilePath(), "{ half written");
  ASSERT_TRUE(m_profile.Save());
  EXPECT_EQ(ReadText(ProfilePath() + ".bad"), "{ half written");
  EXPECT_EQ(OnDisk()["Device"][0]["LightInfo"]["SelectItem"].asInt(), 1);
}

// The defaults path can be loaded, but SaveValue and WriteValue both return false for it, and its
// text stays byte-identical.
TEST_F(ProfileFiles, TheDefaultFileIsReadButNeverWritten) {
  m_profile.Load(DefaultPath());
  EXPECT_EQ(m_profile.GetLightInfo().SelectItem, 3);
  m_profile.SetFrameIntervalTime(5);
  EXPECT_FALSE(m_profile.SaveValue(m_profile.Section(), DefaultPath()));
  EXPECT_FALSE(m_profile.WriteValue(Json::Value(1), DefaultPath()));
  EXPECT_EQ(ReadText(DefaultPath()), kDefaults);

  // A broken default is not moved aside either; the section is just empty.
  WriteText(DefaultPath(), "{ broken");
  // When the defaults file itself is broken, Load gives a null section and, unlike a broken
  // profile, the file is not renamed to ".bad".
  m_profile.Load(DefaultPath());
  EXPECT_TRUE(m_profile.Section().isNull());
  EXPECT_EQ(ReadText(DefaultPath()), "{ broken");
}

// Without a defaults file, a missing profile is still written, with Device holding a single null
// element. The key list then reads as empty.
TEST_F(ProfileFiles, MissingDefaultFileWritesANullSection) {
  std::filesystem::remove(DefaultPath());
  std::filesystem::create_directories(m_dir.Path("user"));
  m_profile.Load(ProfilePath());
  EXPECT_TRUE(m_profile.Section().isNull());
  const Json::Value disk = OnDisk();
  ASSERT_TRUE(disk["Device"].isArray());
  EXPECT_TRUE(disk["Device"][0].isNull());
  EXPECT_TRUE(m_profile.GetKeyList().empty());
}

// Values set through the setters and saved must come back equal when a new object reads the same
// file.
TEST_F(ProfileFiles, KeyboardSectionRoundTripsThroughTheFile) {
  std::filesystem::create_directories(m_dir.Path("user"));
  m_profile.Load(ProfilePath());
  KeyboardSystemStages s{30, 2, 1, 3, 1, 0, 4, 0};
  m_profile.SetSystemStages(s);
  m_profile.SetCustomGroupIndex(6);
  // 170 colours for group 6, the same count the getter asks for below.
  m_profile.SetCustomLightColors(std::vector<RgbaColor>(170, RgbaColor{1, 2, 3, 255}), 6);
  auto keys = m_profile.GetKeyList();
  // SetCurrent changes key 0's current assignment. The whole list is then written back with
  // SetKeyList before Save.
  keys[0].SetCurrent({0x70, 2, 0});
  m_profile.SetKeyList(keys);
  ASSERT_TRUE(m_profile.Save());

  CKeyboardProfiledata reread;
  reread.SetDefaultPath(DefaultPath());
  reread.Load(ProfilePath());
  EXPECT_EQ(reread.GetSystemStages(), s);
  EXPECT_EQ(reread.GetCustomGroupIndex(), 6);
  EXPECT_EQ(reread.GetCustomLightColors(6, 170), std::vector<RgbaColor>(170, RgbaColor{1, 2, 3, 255}));
  EXPECT_EQ(reread.GetKeyList(), keys);
}

// The same round trip for the mouse type, using the same keyboard defaults file. DPI stages, the
// active stage and the system values survive a save and a reload.
TEST_F(ProfileFiles, MouseSectionRoundTripsThroughTheFile) {
  std::filesystem::create_directories(m_dir.Path("user"));
  CMouseProfiledata mouse;
  mouse.SetDefaultPath(DefaultPath());
  mouse.SetProfilePath(ProfilePath());
  mouse.Load(ProfilePath());
  const std::vector<DpiStage> stages = {{1, 0, 3, 3, 255, 0, 0}, {1, 1, 7, 9, 0, 255, 0}};
  mouse.SetDpiStages(stages);
  mouse.SetActiveStage(1);
  mouse.SetMouseSystem({500, 10, 1, 0, 3, 2});
  ASSERT_TRUE(mouse.Save());

  CMouseProfiledata reread;
  reread.SetDefaultPath(DefaultPath());
  reread.Load(ProfilePath());
  EXPECT_EQ(reread.GetDpiStages(), stages);
  EXPECT_EQ(reread.GetActiveStage(), 1);
  EXPECT_EQ(reread.GetMouseSystem(), (MouseSystemStages{500, 10, 1, 0, 3, 2}));
}

// Custom effects: the Guid read from the light list names a ".light" file
// only inside the folder of the list.
struct GuidCase {
  // Label, also used as the test name.
  const char* name;
  // The Guid written into the light list.
  std::string guid;
  // Whether an effect is expected to be read.
  bool read;
};

class CustomEffectGuid : public ::testing::TestWithParam<GuidCase> {};

// Writes a light list whose only entry carries the Guid under test, plus two effect files. One
// sits inside "dev"; the other sits in its parent, where "../outside" would reach it. Only a Guid
// that names a file inside "dev" may load.
TEST_P(CustomEffectGuid, NamesAFileOnlyInsideTheDeviceFolder) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.Path("dev"));
  // The second LEDEffectList element is null. It must come back as a default-constructed step
  // rather than be dropped, so the effect keeps two steps.
  const std::string steps = R"({"LEDEffectList": [{"LEDREGMode": 1, "red": 9, "Time": 500, "Cyle": 2}, null]})";
  WriteText(dir.Path("dev/ok-1.light"), steps);
  WriteText(dir.Path("outside.light"), steps);  // reachable with "../outside"

  Json::Value config(Json::objectValue);
  // LightInfo[0][0] is the first entry of the first group.
  config["LightInfo"][0][0]["LightName"] = "mine";
  config["LightInfo"][0][0]["Guid"] = GetParam().guid;
  ASSERT_EQ(CJsonFile().WriteJson(dir.Path("dev/tavir_light.config"), config), 0);

  CKeyboardProfiledata p;
  p.SetLightConfigPath(dir.Path("dev/tavir_light.config"));
  p.LoadLightConfig(p.GetLightConfigPath());
  const auto effect = p.GetCustomEffect();  // SelectItem 0 picks entry 0
  if (GetParam().read) {
    ASSERT_EQ(effect.size(), 2u);
    EXPECT_EQ(effect[0].red, 9);
    EXPECT_EQ(effect[0].Time, 500u);
    EXPECT_EQ(effect[0].Cyle, 2u);
    EXPECT_EQ(effect[1], LedEffectStep{});
  } else {
    EXPECT_TRUE(effect.empty());
  }
}

// Refused forms are parent references, an absolute path, a backslash, a drive-style colon, an
// empty string, an embedded NUL and invalid UTF-8. For the NUL case, the explicit length 6 keeps
// the NUL and the trailing 'x' in the string. The lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(Cases, CustomEffectGuid,
                         ::testing::Values(GuidCase{"plain", "ok-1", true}, GuidCase{"parent", "../outside", false},
                                           GuidCase{"dotdot", "..", false}, GuidCase{"absolute", "/tmp/x", false},
                                           GuidCase{"backslash", "..\\outside", false}, GuidCase{"drive", "C:x", false},
                                           GuidCase{"empty", "", false},
                                           GuidCase{"nul", std::string("ok-1\0x", 6), false},
                                           GuidCase{"badutf8", "ok\xFF", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing light list loads as null and gives no effect. A Guid that is a number rather than text
// also gives none.
TEST(CustomEffect, EmptyWithoutALightListOrWithAWrongTypedGuid) {
  ScratchFolder dir;
  CKeyboardProfiledata p;
  p.SetLightConfigPath(dir.Path("tavir_light.config"));
  EXPECT_TRUE(p.LoadLightConfig(p.GetLightConfigPath()).isNull());
  EXPECT_TRUE(p.GetCustomEffect().empty());
  WriteText(dir.Path("tavir_light.config"), R"({"LightInfo": [[{"Guid": 12}]]})");
  p.LoadLightConfig(p.GetLightConfigPath());
  EXPECT_TRUE(p.GetCustomEffect().empty());
}

struct StemCase {
  std::string stem;
  bool safe;
};

class SafeFileStem : public ::testing::TestWithParam<StemCase> {};

TEST_P(SafeFileStem, Decides) { EXPECT_EQ(ProfileFolders::IsSafeFileStem(GetParam().stem), GetParam().safe); }

// Accepted stems are identifiers, names with inner spaces, and UTF-8 letters. Refused stems
// contain separators, "..", a lone ".", control characters, "*", a trailing dot, a leading space,
// a backslash or a drive-style colon, or are empty. A 201-byte stem is also refused.
INSTANTIATE_TEST_SUITE_P(Cases, SafeFileStem,
                         ::testing::Values(StemCase{"2024_01_02_03_04_05_006", true}, StemCase{"profile copy", true},
                                           StemCase{"Z\xC3\xBCrich", true}, StemCase{"a/b", false},
                                           StemCase{"a..b", false}, StemCase{".", false}, StemCase{"a\nb", false},
                                           StemCase{"a*", false}, StemCase{std::string(201, 'a'), false},
                                           StemCase{"trailing.", false}, StemCase{" lead", false},
                                           StemCase{"20240101120000123", true}, StemCase{"", false},
                                           StemCase{"..", false}, StemCase{"../profile", false},
                                           StemCase{"a\\b", false}, StemCase{"C:evil", false},
                                           StemCase{"x..y", false}));

// A safe stem is joined with one separator, giving "/d/id.Json". A stem that fails the check gives
// an empty string instead of a path.
TEST(ProfileFoldersTest, FileInFolderRefusesUnsafeStems) {
  EXPECT_EQ(ProfileFolders::FileInFolder("/d", "id", ".Json"), "/d/id.Json");
  EXPECT_EQ(ProfileFolders::FileInFolder("/d/", "../id", ".Json"), "");
}

// Values of the wrong type read as the default's value, and the file is corrected once.
TEST(ProfileWrongTypesOnDisk, ReadAsTheDefaultsAndTheFileIsWrittenBackCorrected) {
  ScratchFolder dir;
  const std::string path = dir.Path("p1.Json");
  // Several values have the wrong type: strings for numbers, an array for SelectItem, a number too
  // large for int in FrameIntervalTime, and a string Assignment. KeyShake is a boolean, which is
  // accepted as a number. KeyList[0] is null.
  const std::string text = R"({"Device": [{"SystemStages": {"Repeat": "30", "RepeatDelay": "2", "PollingRate": 3,
      "KeyShake": true}, "LightInfo": {"SelectItem": [4], "Light": 2}, "FrameIntervalTime": 1e300,
      "KeyList": [null, {"Assignment": "x", "DefaultAssignment": 4}]}], "profilename": "Mine", "profileUUID": "p1"})";
  WriteText(path, text);
  CKeyboardProfiledata p;
  p.SetDefaultPath(DefaultDataPath("keyboard.Json"));
  p.SetProfilePath(path);
  // Load replaces each wrong-typed value with the default's value, keeps the original text as
  // ".bad", and writes the corrected file.
  p.Load(path);

  const KeyboardSystemStages s = p.GetSystemStages();
  EXPECT_EQ(s.Repeat, 30);      // the default's
  EXPECT_EQ(s.RepeatDelay, 1);  // the default's, not the text's 2 and not 0
  EXPECT_EQ(s.PollingRate, 3);  // right types stay
  EXPECT_EQ(s.KeyShake, 1);     // a boolean is a number
  EXPECT_EQ(p.GetLightInfo().Light, 2);
  const Json::Value defaults = CJsonFile().ReadJson(DefaultDataPath("keyboard.Json"))["Device"][0];
  EXPECT_EQ(p.GetLightInfo().SelectItem, defaults["LightInfo"]["SelectItem"].asInt());
  EXPECT_EQ(p.GetFrameIntervalTime(), defaults["FrameIntervalTime"].asInt());
  const auto keys = p.GetKeyList();
  ASSERT_EQ(keys.size(), 2u);
  // A null element of a list stays what it is; a wrong-typed member takes the default's value.
  EXPECT_EQ(keys[1].Current().Packed(), static_cast<uint32_t>(defaults["KeyList"][1]["Assignment"].asInt()));

  // The rewritten file has Repeat as an int, RepeatDelay as the default's 1, the null KeyList[0]
  // unchanged and the name untouched.
  const Json::Value disk = CJsonFile().ReadJson(path);
  EXPECT_TRUE(disk["Device"][0]["SystemStages"]["Repeat"].isInt());
  EXPECT_EQ(disk["Device"][0]["SystemStages"]["RepeatDelay"].asInt(), 1);
  EXPECT_TRUE(disk["Device"][0]["KeyList"][0].isNull());
  EXPECT_EQ(disk["profilename"].asString(), "Mine");
  EXPECT_EQ(ReadText(path + ".bad"), text);

  // Once corrected, a second load rewrites nothing.
  const std::string corrected = ReadText(path);
  // A second object loading the corrected file finds nothing to replace. The text stays the same
  // and no ".bad.1" appears.
  CKeyboardProfiledata q;
  q.SetDefaultPath(DefaultDataPath("keyboard.Json"));
  q.SetProfilePath(path);
  q.Load(path);
  EXPECT_EQ(ReadText(path), corrected);
  EXPECT_FALSE(Exists(path + ".bad.1"));
}

// ReplaceWrongTypes returns the number of values it replaced: n, s, o, a, deep.k, list[1], nul and
// big, which makes 8. The bool b stays, as a boolean counts as a number. list[0] stays null even
// though the model has an object there. "extra" has no model member and is kept, "missing" is not
// added, and deep.m and list[2] already match their model.
TEST(JsonAccessRepair, ReplacesOnlyValuesOfAnotherTypeThanTheModel) {
  Json::Value value, model;
  ASSERT_TRUE(
      CJsonFile::ParseText(R"({"n": "1", "b": false, "s": 5, "o": [1], "a": {"x": 1}, "deep": {"k": "v", "m": 2},
                                      "list": [null, "t", 7], "extra": "kept", "nul": null, "big": -1e300})",
                           &value));
  ASSERT_TRUE(CJsonFile::ParseText(R"({"n": 1, "b": 3, "s": "text", "o": {"y": 2}, "a": [9], "deep": {"k": 4, "m": 2},
                                      "list": [{"z": 1}, 5, 6], "missing": 1, "nul": 8, "big": 2})",
                                   &model));
  EXPECT_EQ(JsonAccess::ReplaceWrongTypes(value, model), 8u);
  Json::Value expected;
  ASSERT_TRUE(
      CJsonFile::ParseText(R"({"n": 1, "b": false, "s": "text", "o": {"y": 2}, "a": [9], "deep": {"k": 4, "m": 2},
                                      "list": [null, 5, 7], "extra": "kept", "nul": 8, "big": 2})",
                           &expected));
  EXPECT_EQ(value, expected);
  EXPECT_FALSE(value.isMember("missing"));
}

// The profile list on disk: damaged lists are repaired so that a usable
// profile is active, changes land in a file the list names, the damaged list
// is kept as ".bad" and the profiles already on disk stay listed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "ProfileTestSupport.h"
#include "profiles/CJsonFile.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileList.h"

using namespace profiles;
using namespace profiles_test;
namespace fs = std::filesystem;

namespace {

// An identifier that several tests write both as a readable profile file and as a list entry.
constexpr const char* kGamingId = "2023_05_06_07_08_09_010";

// Builds one list entry as JSON text. idJson is inserted raw, so callers pass a quoted string, or
// a bare value such as 12345 to make an identifier of the wrong type.
std::string ListEntry(const std::string& name, const std::string& idJson) {
  return R"({"profilename": ")" + name + R"(", "profileUUID": )" + idJson +
         R"(, "profileislink": 0, "profilelinkmame": ""})";
}

// Fixture over one scratch folder that holds both the list file and the profile files, which sit
// directly in it as "<id>.Json".
class ProfileListFiles : public ::testing::Test {
 protected:
  std::string Folder() const { return m_dir.Folder(); }
  std::string ListPath() const { return m_dir.Path(ProfileList::kFileName); }
  std::string DefaultPath() const { return DefaultDataPath("keyboard.Json"); }
  ProfileList MakeList() const { return ProfileList(Folder(), DefaultPath()); }
  // A readable profile of the user, in the folder.
  void WriteProfile(const std::string& id, const std::string& name) const {
    // A minimal readable profile whose name and identifier match its file, so a repair can list
    // it.
    WriteText(m_dir.Path(id + ".Json"), R"({"Device": [{"SystemStages": {"PollingRate": 1}}], "profilename": ")" +
                                            name + R"(", "profileUUID": ")" + id + R"("})");
  }
  // Sets the file's modification time relative to now; a larger secondsAgo means an older file.
  // Tests use this to decide which profile counts as written last.
  void SetWrittenAt(const std::string& id, int secondsAgo) const {
    fs::last_write_time(m_dir.Path(id + ".Json"), fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  }
  static bool Lists(const ProfileList& list, const std::string& id) {
    for (const ProfileEntry& e : list.Entries())
      if (e.uuid == id) return true;
    return false;
  }
  // A change made through the profile data reaches the file the list names.
  void ExpectChangesAreSaved(const ProfileList& list) const {
    const std::string path = list.ProfilePath(list.Selected());
    ASSERT_FALSE(path.empty());
    CKeyboardProfiledata profile;
    profile.SetDefaultPath(DefaultPath());
    profile.SetProfilePath(path);
    profile.Load(path);
    KeyboardSystemStages s = profile.GetSystemStages();
    s.PollingRate = 3;
    profile.SetSystemStages(s);
    ASSERT_TRUE(profile.Save());

    ProfileList again = MakeList();
    EXPECT_TRUE(again.Load()) << "the repaired list is usable as it is";
    EXPECT_EQ(again.SelectedId(), list.SelectedId());
    const Json::Value disk = CJsonFile().ReadJson(again.ProfilePath(again.Selected()));
    EXPECT_EQ(disk["Device"][0]["SystemStages"]["PollingRate"].asInt(), 3);
  }

  ScratchFolder m_dir;
};

// ---- damaged lists, one table --------------------------------------------

struct DamagedList {
  const char* name;
  std::string text;
};

// depth opening brackets followed by as many closing ones; Nested(2) is "[[]]". 100000 levels are
// used below.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One valid entry followed by a padding string of kMaxFileSize bytes. The text is valid JSON but
// larger than the size limit, so the Gaming entry can only be relisted from its profile file.
std::string Huge() {
  std::string text =
      R"({"profilelist": [)" + ListEntry("Gaming", std::string("\"") + kGamingId + "\"") + R"(], "padding": ")";
  text += std::string(CJsonFile::kMaxFileSize, 'x');
  return text + "\"}";
}

class ProfileListDamaged : public ProfileListFiles, public ::testing::WithParamInterface<DamagedList> {};

// Each damaged text makes Load fail and Repair report a change. A readable Gaming profile and an
// unreadable file sit beside the list.
TEST_P(ProfileListDamaged, IsRepairedKeptAsBadAndKeepsTheProfilesOnDisk) {
  const std::string original = GetParam().text;
  WriteText(ListPath(), original);
  WriteProfile(kGamingId, "Gaming");
  WriteText(m_dir.Path("2023_01_01_00_00_00_000.Json"), "{ not a profile");  // unreadable: not listed

  ProfileList list = MakeList();
  EXPECT_FALSE(list.Load());
  EXPECT_TRUE(list.Repair());

  // A usable profile is active and every readable profile is listed.
  EXPECT_TRUE(ProfileFolders::IsSafeFileStem(list.SelectedId()));
  // The active profile's file must exist after the repair.
  EXPECT_TRUE(Exists(list.ProfilePath(list.Selected())));
  ASSERT_TRUE(Lists(list, kGamingId));
  EXPECT_FALSE(Lists(list, "2023_01_01_00_00_00_000"));
  for (const ProfileEntry& e : list.Entries()) {
    EXPECT_TRUE(ProfileFolders::IsSafeFileStem(e.uuid)) << e.uuid;
    EXPECT_FALSE(e.name.empty());
  }
  // Gaming's name is "Gaming" in both its file and its list entry, and must stay so.
  for (const ProfileEntry& e : list.Entries()) {
    if (e.uuid == kGamingId) {
      EXPECT_EQ(e.name, "Gaming");
    }
  }

  // The damaged list is kept byte for byte, and the user is told once.
  ASSERT_EQ(list.LastReport().keptAs, ListPath() + ".bad");
  EXPECT_EQ(ReadText(ListPath() + ".bad"), original);
  EXPECT_TRUE(list.LastReport().damaged);
  EXPECT_NE(list.LastReport().NoticeTextId(), nullptr);

  // After the change is saved, a third load must find a clean list: no notice and no ".bad.1"
  // copy. The damage is therefore reported only once.
  ExpectChangesAreSaved(list);
  ProfileList third = MakeList();
  third.LoadAndRepair();
  EXPECT_EQ(third.LastReport().NoticeTextId(), nullptr);
  EXPECT_FALSE(Exists(ListPath() + ".bad.1"));
}

// The variants are unsafe, numeric, invalid UTF-8 and blank identifiers; empty, non-JSON,
// truncated, deeply nested and oversized text; a top-level array; a text or empty profilelist;
// entries of wrong types; a string selection; a numeric name; and one identifier listed twice. The
// lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Variants, ProfileListDamaged,
    ::testing::Values(
        DamagedList{"unsafe_identifier",
                    R"({"profilelist": [)" + ListEntry("Evil", R"("../../../x")") + R"(], "profileselect": 0})"},
        DamagedList{"number_identifier",
                    R"({"profilelist": [)" + ListEntry("Num", "12345") + R"(], "profileselect": 0})"},
        DamagedList{"invalid_utf8_identifier",
                    R"({"profilelist": [)" + ListEntry("Bad", "\"ab\xff\xfe\"") + R"(], "profileselect": 0})"},
        DamagedList{"blank_identifier",
                    R"({"profilelist": [)" + ListEntry("Blank", R"("")") + R"(], "profileselect": 0})"},
        DamagedList{"empty", ""}, DamagedList{"garbage", std::string("\x89PNG\r\n\x1a\n\x00\x01 garbage", 18)},
        DamagedList{"truncated", R"({"profilelist": [{"profilename": "Gam)"}, DamagedList{"nested", Nested(100000)},
        DamagedList{"huge", Huge()}, DamagedList{"not_an_object", "[1, 2, 3]"},
        DamagedList{"list_is_text", R"({"profilelist": "abc", "profileselect": 0})"},
        DamagedList{"list_is_empty", R"({"profilelist": [], "profileselect": 0})"},
        DamagedList{"entries_of_wrong_types", R"({"profilelist": [1, "x", null, []], "profileselect": 0})"},
        DamagedList{"selection_of_wrong_type", R"({"profilelist": [)" +
                                                   ListEntry("Gaming", std::string("\"") + kGamingId + "\"") +
                                                   R"(], "profileselect": "0"})"},
        DamagedList{"name_of_wrong_type", R"({"profilelist": [{"profilename": 7, "profileUUID": ")" +
                                              std::string(kGamingId) + R"("}], "profileselect": 0})"},
        DamagedList{"same_identifier_twice",
                    R"({"profilelist": [)" + ListEntry("Gaming", std::string("\"") + kGamingId + "\"") + ", " +
                        ListEntry("Again", std::string("\"") + kGamingId + "\"") + R"(], "profileselect": 1})"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rules around the table ------------------------------------------

TEST_F(ProfileListFiles, FirstStartMakesProfile1FromTheDefaultsAndSaysNothing) {
  // With neither a list nor profiles, LoadAndRepair creates profile1 from the defaults, selects it
  // and sets created. It gives no notice and writes no ".bad" file. The new profile has the
  // defaults' 170 keys.
  ProfileList list = MakeList();
  list.LoadAndRepair();
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Entries()[0].name, "profile1");
  EXPECT_EQ(list.Selected(), 0);
  EXPECT_TRUE(list.LastReport().created);
  EXPECT_EQ(list.LastReport().NoticeTextId(), nullptr);
  EXPECT_FALSE(Exists(ListPath() + ".bad"));
  const Json::Value profile = CJsonFile().ReadJson(list.ProfilePath(0));
  EXPECT_EQ(profile["profilename"].asString(), "profile1");
  EXPECT_EQ(profile["profileUUID"].asString(), list.SelectedId());
  EXPECT_EQ(profile["Device"][0]["KeyList"].size(), 170u);
  ExpectChangesAreSaved(list);
}

// The entry "a1" has no profile file, yet the list still counts as healthy. Load succeeds, Repair
// returns false, the text is not rewritten and no file is created for "a1".
TEST_F(ProfileListFiles, HealthyListIsTakenAsItIsAndNotRewritten) {
  WriteProfile(kGamingId, "Gaming");
  const std::string text = R"({"profilelist": [)" + ListEntry("A", R"("a1")") + ", " +
                           ListEntry("Gaming", std::string("\"") + kGamingId + "\"") + R"(], "profileselect": 1})";
  WriteText(ListPath(), text);
  ProfileList list = MakeList();
  EXPECT_TRUE(list.Load());
  EXPECT_FALSE(list.Repair());
  EXPECT_EQ(list.SelectedId(), kGamingId);
  EXPECT_EQ(list.Entries(), (std::vector<ProfileEntry>{{"A", "a1"}, {"Gaming", kGamingId}}));
  EXPECT_EQ(ReadText(ListPath()), text);
  EXPECT_EQ(FilesIn(Folder()), (std::vector<std::string>{std::string(kGamingId) + ".Json", "ProfileList.ini"}));
}

// The only entry has an unsafe identifier and is dropped (dropped is 1). With no profile file to
// relink, a new profile is created and the recreated notice is given.
TEST_F(ProfileListFiles, NoUsableEntryAndNoProfileFileMakesANewProfileAndTellsTheUser) {
  WriteText(ListPath(), R"({"profilelist": [)" + ListEntry("Evil", R"("../../../x")") + R"(], "profileselect": 0})");
  ProfileList list = MakeList();
  list.LoadAndRepair();
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.LastReport().created);
  EXPECT_EQ(list.LastReport().dropped, 1u);
  EXPECT_STREQ(list.LastReport().NoticeTextId(), ProfileList::kRecreatedTextId);
  EXPECT_TRUE(Exists(list.ProfilePath(0)));
  ExpectChangesAreSaved(list);
}

// The numeric entry is dropped, which leaves index 2 out of range. The selection follows
// kGamingId, not the profile written last (b2, 10 s ago against Gaming's 100 s), and selectionKept
// is set.
TEST_F(ProfileListFiles, SelectionFollowsTheIdentifierThatWasSelected) {
  WriteProfile("b2", "Second");
  WriteProfile(kGamingId, "Gaming");
  WriteText(ListPath(), R"({"profilelist": [)" + ListEntry("Evil", "12345") + ", " + ListEntry("Second", R"("b2")") +
                            ", " + ListEntry("Gaming", std::string("\"") + kGamingId + "\"") +
                            R"(], "profileselect": 2})");
  SetWrittenAt(kGamingId, 100);
  SetWrittenAt("b2", 10);
  ProfileList list = MakeList();
  list.LoadAndRepair();
  EXPECT_EQ(list.Entries(), (std::vector<ProfileEntry>{{"Second", "b2"}, {"Gaming", kGamingId}}));
  EXPECT_EQ(list.SelectedId(), kGamingId);
  EXPECT_TRUE(list.LastReport().selectionKept);
  EXPECT_STREQ(list.LastReport().NoticeTextId(), ProfileList::kRepairedTextId);
}

// The list is garbage, so all three files are relinked (linked is 3), and the second "Newer" is
// told apart as "Newer(1)". The one written 10 s ago, the most recent of the three, becomes
// active, and created stays false.
TEST_F(ProfileListFiles, WhenTheSelectionCannotBeToldTheProfileWrittenLastIsActive) {
  WriteProfile("2024_01_01_00_00_00_001", "Older");
  WriteProfile("2024_01_01_00_00_00_002", "Newer");
  WriteProfile("2024_01_01_00_00_00_003", "Newer");  // the same name: told apart
  SetWrittenAt("2024_01_01_00_00_00_001", 10);
  SetWrittenAt("2024_01_01_00_00_00_002", 1000);
  SetWrittenAt("2024_01_01_00_00_00_003", 500);
  WriteText(ListPath(), "\x01garbage");
  ProfileList list = MakeList();
  list.LoadAndRepair();
  EXPECT_EQ(list.Entries(), (std::vector<ProfileEntry>{{"Older", "2024_01_01_00_00_00_001"},
                                                       {"Newer", "2024_01_01_00_00_00_002"},
                                                       {"Newer(1)", "2024_01_01_00_00_00_003"}}));
  EXPECT_EQ(list.SelectedId(), "2024_01_01_00_00_00_001");
  EXPECT_EQ(list.LastReport().linked, 3u);
  EXPECT_FALSE(list.LastReport().created);
}

// With no list file, only "<id>.Json" profile files are relinked; the leftover temporary file and
// the light config are ignored. There is nothing to keep as ".bad", yet the repaired notice is
// still given.
TEST_F(ProfileListFiles, AMissingListIsRebuiltFromTheProfileFilesWithoutABadCopy) {
  WriteProfile(kGamingId, "Gaming");
  WriteText(m_dir.Path(std::string(".") + kGamingId + ".Json.77.0.tmp"), "{}");  // not a profile file
  WriteText(m_dir.Path("tavir_light.config"), "{}");
  ProfileList list = MakeList();
  list.LoadAndRepair();
  EXPECT_EQ(list.Entries(), (std::vector<ProfileEntry>{{"Gaming", kGamingId}}));
  EXPECT_FALSE(Exists(ListPath() + ".bad"));
  EXPECT_STREQ(list.LastReport().NoticeTextId(), ProfileList::kRepairedTextId);
}

// Sixty readable profiles and an empty list: only kMaxProfiles of them are relinked, and p0 comes
// first.
TEST_F(ProfileListFiles, AListAndRelinkedFilesKeepAtMostFiftyProfiles) {
  for (int i = 0; i < 60; ++i)
    WriteProfile("2024_01_01_00_00_" + std::to_string(10 + i) + "_000", "p" + std::to_string(i));
  WriteText(ListPath(), "");
  ProfileList list = MakeList();
  list.LoadAndRepair();
  EXPECT_EQ(list.Count(), ProfileList::kMaxProfiles);
  EXPECT_EQ(list.Entries().front().name, "p0");
}

// Parse keeps usable entries in order. The entry without a name gets an empty name. "C" repeats
// identifier "a" and "D" contains a path separator, so both are dropped (2). The missing name
// clears namesOk, selection index 1 maps to "b", and Clean returns false.
TEST(ProfileListParse, KeepsUsableEntriesAndSaysWhatWasWrong) {
  Json::Value doc;
  ASSERT_TRUE(CJsonFile::ParseText(
      R"({"profilelist": [{"profilename": "A", "profileUUID": "a"}, {"profileUUID": "b"},
                           {"profilename": "C", "profileUUID": "a"}, {"profilename": "D", "profileUUID": "x/y"}],
          "profileselect": 1})",
      &doc));
  const ProfileList::Parsed p = ProfileList::Parse(doc);
  EXPECT_EQ(p.entries, (std::vector<ProfileEntry>{{"A", "a"}, {"", "b"}}));
  EXPECT_EQ(p.dropped, 2u);
  EXPECT_TRUE(p.shapeOk);
  EXPECT_FALSE(p.namesOk);
  EXPECT_TRUE(p.selectionOk);
  EXPECT_EQ(p.selectedId, "b");
  EXPECT_FALSE(p.Clean());
}

// ---- temporary files of killed writes ------------------------------------

struct TempName {
  // A candidate file name.
  const char* name;
  // Whether it matches the writer's temporary-file pattern.
  bool ours;
};

class TemporaryFileNames : public ::testing::TestWithParam<TempName> {};

TEST_P(TemporaryFileNames, AreRecognised) {
  EXPECT_EQ(CJsonFile::IsTemporaryFileName(GetParam().name), GetParam().ours) << GetParam().name;
}

// The true cases have a leading dot, a file name, a numeric process id, a numeric counter and a
// final lower-case ".tmp". Each false case lacks or breaks one of these.
INSTANTIATE_TEST_SUITE_P(Cases, TemporaryFileNames,
                         ::testing::Values(TempName{".2024_01_02.Json.4242.0.tmp", true},
                                           TempName{".ProfileList.ini.1.17.tmp", true},
                                           TempName{".macro.config.99.3.tmp", true},
                                           TempName{"2024_01_02.Json.4242.0.tmp", false},  // no leading dot
                                           TempName{"..4242.0.tmp", false},                // no file name
                                           TempName{".a.Json.42x.0.tmp", false}, TempName{".a.Json.42..tmp", false},
                                           TempName{".a.Json.0.tmp", false}, TempName{".a.Json.1.2.tmp.bak", false},
                                           TempName{"notes.tmp", false}, TempName{".a.Json.1.2.TMP", false}));

TEST(TemporaryFiles, TheWritersNameIsRecognisedWithItsProcess) {
  long long pid = 0;
  // TemporaryFileName builds a name from a file name, a process id and a counter. Recognising that
  // name gives back the same process id through the out parameter.
  EXPECT_TRUE(CJsonFile::IsTemporaryFileName(CJsonFile::TemporaryFileName("p1.Json", 31337, 12), &pid));
  EXPECT_EQ(pid, 31337);
}

// Five files are written: a stale one from another process, dated before the start; a fresh one
// from another process, dated after the start; one from this process; and two that are not
// temporary files. Only the stale one is removed, so the function returns 1. This process's own
// file stays even though it is old.
TEST(TemporaryFiles, OnlyStaleOnesOfOtherProcessesAreRemoved) {
  ScratchFolder dir;
  const auto started = fs::file_time_type::clock::now();
  const auto before = started - std::chrono::seconds(60);
  const std::string stale = CJsonFile::TemporaryFileName("p1.Json", 999999, 3);
  const std::string fresh = CJsonFile::TemporaryFileName("p1.Json", 999998, 4);
  // getpid marks this file as belonging to the running test process.
  const std::string mine = CJsonFile::TemporaryFileName("p1.Json", static_cast<long long>(getpid()), 5);
  for (const std::string& name : {stale, fresh, mine, std::string("notes.tmp"), std::string("p1.Json")})
    WriteText(dir.Path(name), std::string(100, 'x'));
  for (const std::string& name : {stale, mine, std::string("notes.tmp"), std::string("p1.Json")})
    fs::last_write_time(dir.Path(name), before);
  // One second after started, so this file is newer than the cut-off.
  fs::last_write_time(dir.Path(fresh), started + std::chrono::seconds(1));

  // started is the cut-off: temporary files of other processes last written before it count as
  // stale.
  EXPECT_EQ(CJsonFile::RemoveStaleTemporaryFiles(dir.Folder(), started), 1);
  std::vector<std::string> expected{fresh, mine, "notes.tmp", "p1.Json"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dir.Folder()), expected);
}

}  // namespace

// Profile commands on the files of one device: names, limits, what is
// written and what stays selected.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProfileTestSupport.h"
#include "profiles/CJsonFile.h"
#include "profiles/ProfileBook.h"

using namespace profiles;
using namespace profiles_test;
namespace fs = std::filesystem;
using Result = ProfileBook::Result;

namespace {

// Fixture for one device. Each test gets a fresh scratch folder and a book built over it with the
// shipped keyboard defaults. SetUp calls Init, so every test starts from the first-start state:
// one profile, "profile1", as the first test checks.
class ProfileBookFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_book.Init(); }
  // Gives the names the book holds in memory, in list order. Compare it with NamesOnDisk to see
  // whether a change reached the list file.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ProfileEntry& e : m_book.List().Entries()) names.push_back(e.name);
    return names;
  }
  // Names the book's list as its file holds it now.
  std::vector<std::string> NamesOnDisk() const {
    // A second ProfileList over the same folder and defaults reloads the list file. The result
    // therefore shows only what the book has written, not its in-memory state.
    ProfileList again(m_dir.Folder(), DefaultDataPath("keyboard.Json"));
    again.Load();
    std::vector<std::string> names;
    for (const ProfileEntry& e : again.Entries()) names.push_back(e.name);
    return names;
  }
  // Reads back from disk the profile file at a list position. The index is a position in the list,
  // not the selection.
  Json::Value Profile(int index) const { return CJsonFile().ReadJson(m_book.List().ProfilePath(index)); }
  // An ASSERT inside a void helper ends only this helper, so the calling test keeps running after
  // a failed rename, though the failure is still reported.
  void Rename(const std::string& name) { ASSERT_EQ(m_book.Rename(name), Result::Done); }

  // Declared before m_book because members are built in declaration order. This way the folder
  // exists when m_book's initializer calls m_dir.Folder().
  ScratchFolder m_dir;
  ProfileBook m_book{m_dir.Folder(), DefaultDataPath("keyboard.Json")};
};

// The profile written on first start carries the defaults' Device array, and its identifier equals
// the book's active id.
TEST_F(ProfileBookFiles, FirstStartHasProfile1WrittenFromTheDefaults) {
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"profile1"});
  EXPECT_EQ(Profile(0)["profilename"].asString(), "profile1");
  EXPECT_EQ(Profile(0)["profileUUID"].asString(), m_book.ActiveId());
  EXPECT_TRUE(Profile(0)["Device"].isArray());
}

// After the rename to "Profile2", the next Add yields "profile3", so a number counts as taken
// whatever its case. Add does not move the selection that Select(0) set.
TEST_F(ProfileBookFiles, AddTakesTheFirstFreeNumberInAnyCaseAndKeepsTheSelection) {
  ASSERT_EQ(m_book.Add(), Result::Done);  // profile2
  m_book.Select(1);
  Rename("Profile2");
  m_book.Select(0);
  ASSERT_EQ(m_book.Add(), Result::Done);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"profile1", "Profile2", "profile3"}));
  EXPECT_EQ(m_book.Selected(), 0);
  // Every identifier names its own file.
  EXPECT_NE(Profile(1)["profileUUID"], Profile(2)["profileUUID"]);
  EXPECT_EQ(Profile(2)["profilename"].asString(), "profile3");
}

// Each Copy of the selected "A" appends " copy" until the name is free. The first copy finds "A
// copy" free. The second finds "A copy" taken, so it yields "A copy copy".
TEST_F(ProfileBookFiles, CopyRepeatsTheSuffixWhileTheNameIsTaken) {
  Rename("A");
  ASSERT_EQ(m_book.Copy(), Result::Done);
  ASSERT_EQ(m_book.Copy(), Result::Done);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"A", "A copy", "A copy copy"}));
  EXPECT_EQ(m_book.Selected(), 0);
}

// One rename attempt and the result the book must return for it.
struct RenameCase {
  const char* name;
  Result result;
};

class ProfileRename : public ProfileBookFiles, public ::testing::WithParamInterface<RenameCase> {};

// An unselected profile2 is added first, so renaming the selected profile1 to "PROFILE2" collides
// with another entry despite the case difference. Renaming it to "profile1", its own name, is
// accepted. On any refusal the list file must be unchanged.
TEST_P(ProfileRename, ChecksBlankAmpersandAndOtherNamesInThisOrder) {
  ASSERT_EQ(m_book.Add(), Result::Done);  // profile2, not selected
  const std::vector<std::string> before = Names();
  const Result r = m_book.Rename(GetParam().name);
  EXPECT_EQ(r, GetParam().result);
  if (r != Result::Done) {
    EXPECT_EQ(NamesOnDisk(), before);
  }
}

// "  " and "" are both blank once trimmed. " & " is not blank after trimming, so it reaches the
// ampersand check. "  Game  " is accepted, and the next test shows it is stored trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRename,
                         ::testing::Values(RenameCase{"  ", Result::Blank}, RenameCase{"", Result::Blank},
                                           RenameCase{"a&b", Result::HasAmpersand},
                                           RenameCase{" & ", Result::HasAmpersand},
                                           RenameCase{"PROFILE2", Result::NameInUse},
                                           RenameCase{"profile1", Result::Done},
                                           RenameCase{"  Game  ", Result::Done}));

// Trimming removes tabs as well as spaces, and the trimmed name reaches both the list file and
// profilename inside the profile file.
TEST_F(ProfileBookFiles, NamesAreStoredTrimmedInTheListAndTheFile) {
  Rename("  Game \t");
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Game"});
  EXPECT_EQ(Profile(0)["profilename"].asString(), "Game");
}

// Delete on the only profile returns Refused and keeps its file. With three profiles, deleting
// index 0 removes its file and leaves index 0 selected, since nothing precedes it. Deleting index
// 1 of two moves the selection back to 0.
TEST_F(ProfileBookFiles, DeleteSelectsThePreviousAndRemovesTheFileButNeverTheLast) {
  const std::string firstPath = m_book.List().ProfilePath(0);
  EXPECT_EQ(m_book.Delete(), Result::Refused);
  EXPECT_TRUE(fs::exists(firstPath));
  ASSERT_EQ(m_book.Add(), Result::Done);
  ASSERT_EQ(m_book.Add(), Result::Done);
  ASSERT_EQ(m_book.Delete(), Result::Done);  // the first of three
  EXPECT_FALSE(fs::exists(firstPath));
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"profile2", "profile3"}));
  EXPECT_EQ(m_book.Selected(), 0);
  m_book.Select(1);
  ASSERT_EQ(m_book.Delete(), Result::Done);
  EXPECT_EQ(m_book.Selected(), 0);
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"profile2"});
}

// The book starts with one profile, so 49 Adds reach 50. The folder count is taken at that point,
// so the last check shows that Add, Copy and Import at the limit wrote no file.
TEST_F(ProfileBookFiles, TheFiftyFirstProfileIsRefusedAndChangesNothing) {
  for (int i = 1; i < 50; ++i) ASSERT_EQ(m_book.Add(), Result::Done) << i;
  // Counts every entry in the folder, the list file included.
  const size_t files = std::distance(fs::directory_iterator(m_dir.Folder()), fs::directory_iterator());
  EXPECT_EQ(m_book.Add(), Result::Limit);
  EXPECT_EQ(m_book.Copy(), Result::Limit);
  const std::string exported = m_dir.Path("out.json");
  ASSERT_EQ(m_book.Export(exported), Result::Done);
  EXPECT_EQ(m_book.Import(exported), Result::Limit);
  EXPECT_EQ(m_book.Count(), 50);
  // Exactly one more entry: the export, written into the same folder.
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(m_dir.Folder()), fs::directory_iterator())),
            files + 1);  // only the export
}

// An import is named after the file title and gets "(n)" appended while the name is taken. First
// import: "B" is taken, giving "B(1)". Second import: "B" and "B(1)" are taken, giving "B(1)(2)".
TEST_F(ProfileBookFiles, ExportThenImportGivesTheFileTitleWithNumbersWhileTaken) {
  Rename("B");
  const std::string path = m_dir.Path("B.json");
  ASSERT_EQ(m_book.Export(path), Result::Done);
  // The export holds the selected profile's JSON exactly as it is on disk.
  EXPECT_EQ(CJsonFile().ReadJson(path), Profile(0));
  ASSERT_EQ(m_book.Import(path), Result::Done);
  ASSERT_EQ(m_book.Import(path), Result::Done);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"B", "B(1)", "B(1)(2)"}));
  // The imported copy is a profile of its own.
  EXPECT_EQ(Profile(2)["profilename"].asString(), "B(1)(2)");
  EXPECT_NE(Profile(2)["profileUUID"], Profile(0)["profileUUID"]);
  EXPECT_EQ(Profile(2)["Device"], Profile(0)["Device"]);
}

// One import text, a label printed when the check fails, and the expected result.
struct ImportCase {
  const char* what;
  const char* text;
  Result result;
};

class ProfileImport : public ProfileBookFiles, public ::testing::WithParamInterface<ImportCase> {};

// Whatever the result, the list must still hold only profile1 afterwards.
TEST_P(ProfileImport, RefusesWhatIsNotThisDevicesProfile) {
  const std::string path = m_dir.Path("in.json");
  WriteText(path, GetParam().text);
  EXPECT_EQ(m_book.Import(path), GetParam().result) << GetParam().what;
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"profile1"});
}

// Text that does not parse, is not an object, or has no profilename gives NotAProfile. An object
// with a name but no Device, or with a one-element KeyList, gives WrongDevice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileImport,
    ::testing::Values(ImportCase{"garbage", "{ not json", Result::NotAProfile},
                      ImportCase{"no name", R"({"profileUUID": "x", "Device": []})", Result::NotAProfile},
                      ImportCase{"an array", "[1, 2]", Result::NotAProfile},
                      ImportCase{"no sections", R"({"profilename": "x", "profileUUID": "y"})", Result::WrongDevice},
                      ImportCase{"short key list",
                                 R"({"profilename": "x", "profileUUID": "y", "Device": [{"KeyList": [1]}]})",
                                 Result::WrongDevice}));

// The polling rate is changed in the file directly, not through the book. After Reset, Device
// equals the defaults' Device, while profilename keeps "Mine".
TEST_F(ProfileBookFiles, ResetRewritesTheSelectedFileFromTheDefaultsKeepingItsName) {
  Rename("Mine");
  Json::Value changed = Profile(0);
  changed["Device"][0]["SystemStages"]["PollingRate"] = 7;
  ASSERT_EQ(CJsonFile().WriteJson(m_book.List().ProfilePath(0), changed), 0);
  ASSERT_EQ(m_book.Reset(), Result::Done);
  const Json::Value defaults = CJsonFile().ReadJson(DefaultDataPath("keyboard.Json"));
  EXPECT_EQ(Profile(0)["Device"], defaults["Device"]);
  EXPECT_EQ(Profile(0)["profilename"].asString(), "Mine");
}

// The parent folders "missing/dir" do not exist, so the write cannot happen and Export reports
// WriteFailed.
TEST_F(ProfileBookFiles, AnExportThatCannotBeWrittenSaysSo) {
  EXPECT_EQ(m_book.Export(m_dir.Path("missing/dir/out.json")), Result::WriteFailed);
}

}  // namespace

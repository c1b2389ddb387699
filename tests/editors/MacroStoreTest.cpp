/*
 * Tests a macro store kept in a temporary folder. It covers adding and renaming macros, checking
 * and capping stored events, and deleting a macro while rewriting the profile files that point at
 * it. It also covers importing and exporting macro files. Each test gets a fresh QTemporaryDir and
 * a MacroStore rooted there, and the helpers write raw files or build and read profile JSON
 * through CJsonFile, so the checks look at what actually changed on disk.
 */
#include "editors/MacroStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "profiles/CJsonFile.h"

namespace {

using editors::MacroEvent;
using editors::MacroStore;
using Result = MacroStore::Result;

// The code byte is the type with 0x80 set for a press, so Ev(true, 10, 4, 50) gives code 0x8A,
// button 4 and delay 50; the casts narrow larger values without checking.
MacroEvent Ev(bool down, int type, int button, int delay) {
  MacroEvent e;
  e.code = static_cast<uint8_t>(type | (down ? 0x80 : 0));
  e.button = static_cast<uint8_t>(button);
  e.delay = static_cast<uint16_t>(delay);
  return e;
}

class MacroFolder : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
  // The ASSERT_TRUE inside this void helper returns only from the helper, so a failed open is
  // reported but the calling test keeps running.
  void Write(const QString& name, const QByteArray& text) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A profile file whose keys hold these current codes (defaults 0x20 0 4).
  std::string Profile(const QString& name, const std::vector<uint32_t>& codes) {
    // Builds {"Device":[{"KeyList":[...]}]} with one key object per code and returns its path as a
    // std::string, the form Delete and IsBound take.
    Json::Value doc(Json::objectValue);
    Json::Value section(Json::objectValue);
    for (uint32_t c : codes) {
      Json::Value key(Json::objectValue);
      key["Assignment"] = c;
      key["DefaultAssignment"] = 0x200004;
      section["KeyList"].append(key);
    }
    doc["Device"].append(section);
    const std::string path = Path(name).toStdString();
    // EXPECT_EQ is used here because gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_EQ(profiles::CJsonFile().WriteJson(path, doc), 0);
    return path;
  }
  // Reads back the Assignment of every key in the first Device section, in file order, so results
  // compare directly with the list given to Profile.
  std::vector<uint32_t> Codes(const std::string& path) {
    std::vector<uint32_t> out;
    const Json::Value document = profiles::CJsonFile().ReadJson(path);
    for (const Json::Value& k : document["Device"][0u]["KeyList"])
      out.push_back(k["Assignment"].asUInt());
    return out;
  }
  // m_dir is declared before m_store, so the folder already exists when the store is constructed
  // from its path.
  QTemporaryDir m_dir;
  MacroStore m_store{m_dir.path()};
};

// Add picks the lowest unused number, comparing names without regard to case: the second Add
// reuses 1 once macro_1 has been renamed, and the third skips 2 because Macro_2 holds it.
TEST_F(MacroFolder, AddNamesTheFirstFreeNumberInAnyCase) {
  int at = -1;
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  ASSERT_EQ(m_store.Rename(0, "Macro_2"), Result::Done);
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  EXPECT_EQ(m_store.Names(), QStringList({"Macro_2", "macro_1", "macro_3"}));
  // A second store loading the same folder must list the same names, so the names persist on disk.
  MacroStore again(m_dir.path());
  again.Load();
  EXPECT_EQ(again.Names(), m_store.Names());
}

struct RenameCase {
  const char* name;
  Result result;
};
class MacroRename : public MacroFolder, public ::testing::WithParamInterface<RenameCase> {};

// Two macros exist, macro_1 and macro_2, and each case renames index 0, so "MACRO_2" clashes with
// the other macro regardless of case.
TEST_P(MacroRename, FollowsTheRulesInOrder) {
  int at = -1;
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  EXPECT_EQ(m_store.Rename(0, GetParam().name), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroRename,
                         ::testing::Values(RenameCase{" a", Result::LeadingBlank}, RenameCase{"", Result::Blank},
                                           RenameCase{"a&b", Result::HasAmpersand},
                                           RenameCase{"MACRO_2", Result::NameInUse},
                                           RenameCase{"macro_1", Result::NameInUse},  // its own name too
                                           RenameCase{"fire", Result::Done}));

// Of the seven events, the first, second, sixth and seventh are expected back. The first delay of
// 5 comes back as 10, and the second is stored as 70000 & 0xFFFF, which is 4464.
TEST_F(MacroFolder, EventsAreValidatedCappedAndDelaysKeptInRange) {
  int at = -1;
  ASSERT_EQ(m_store.Add(&at), Result::Done);
  std::vector<MacroEvent> events = {Ev(true, 10, 4, 5), Ev(false, 10, 4, 70000 & 0xFFFF), Ev(true, 10, 0xF0, 50),
                                    Ev(true, 1, 3, 50), Ev(true, 3, 0, 50), Ev(true, 9, 0x10, 50), Ev(true, 4, 12, 50)};
  ASSERT_EQ(m_store.WriteEvents(0, events), Result::Done);
  const auto read = m_store.ReadEvents(0);
  // The unnamed usage, the two-button mouse event and the wheel are not kept.
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].delay, 10);
  EXPECT_EQ(read[2], Ev(true, 9, 0x10, 50));
  // Writing 260 events sets the trimmed flag and keeps 250 of them.
  std::vector<MacroEvent> many(260, Ev(true, 10, 4, 20));
  bool trimmed = false;
  ASSERT_EQ(m_store.WriteEvents(0, many, &trimmed), Result::Done);
  EXPECT_TRUE(trimmed);
  EXPECT_EQ(m_store.ReadEvents(0).size(), 250u);
}

// After deleting index 2, codes whose middle byte is 0x02 fall back to 0x200004, and codes whose
// middle byte is above 2 drop by one, so 0x700300 becomes 0x700200. Codes below 2 stay unchanged.
// The changed list names only the rewritten files, in the order given.
TEST_F(MacroFolder, DeletingMacroTwoOfFourRenumbersEveryProfile) {
  int at = -1;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(m_store.Add(&at), Result::Done);
  const std::string active = Profile("a.Json", {0x700200, 0x710305, 0x700100, 0x200005});
  const std::string other = Profile("b.Json", {0x700300, 0x200006});
  const std::string untouched = Profile("c.Json", {0x700100});
  EXPECT_TRUE(MacroStore::IsBound(2, {other, active}));
  EXPECT_FALSE(MacroStore::IsBound(2, {untouched}));
  // The path is taken before Delete because afterwards index 2 names a different macro.
  const QString file = m_store.FilePath(2);
  std::vector<std::string> changed;
  ASSERT_EQ(m_store.Delete(2, {active, other, untouched}, &changed), Result::Done);
  EXPECT_EQ(Codes(active), (std::vector<uint32_t>{0x200004, 0x710205, 0x700100, 0x200005}));
  EXPECT_EQ(Codes(other), (std::vector<uint32_t>{0x700200, 0x200006}));
  EXPECT_EQ(changed, (std::vector<std::string>{active, other}));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(m_store.Names(), QStringList({"macro_1", "macro_2", "macro_4"}));
}

// The first import of fire.mac keeps its name, and the second becomes fire_1. Only one of the
// file's two events survives, and exporting then parsing the exported text gives back exactly the
// stored events.
TEST_F(MacroFolder, ImportChecksTheNameAndTheFileAndExportCopiesIt) {
  Write("fire.mac", R"({"Events":[{"Action":"down","Type":10,"Button":4,"Delay":"50"},{"Action":"up","Type":2}]})");
  Write("broken.mac", "{ nope");
  Write("elevenchars.mac", "{}");
  int at = -1;
  EXPECT_EQ(m_store.Import(Path("elevenchars.mac"), &at), Result::NameTooLong);
  EXPECT_EQ(m_store.Import(Path("broken.mac"), &at), Result::NotAMacro);
  ASSERT_EQ(m_store.Import(Path("fire.mac"), &at), Result::Done);
  ASSERT_EQ(m_store.Import(Path("fire.mac"), &at), Result::Done);
  EXPECT_EQ(m_store.Names(), QStringList({"fire", "fire_1"}));
  EXPECT_EQ(m_store.ReadEvents(1).size(), 1u);  // normalised: the invalid event is gone
  ASSERT_EQ(m_store.Export(1, Path("out.mac")), Result::Done);
  EXPECT_EQ(MacroStore::ParseEvents(profiles::CJsonFile().ReadFileText(Path("out.mac").toStdString())),
            m_store.ReadEvents(1));
}

// The JSON is well formed apart from 400 KiB of spaces, and Import still refuses it without adding
// a macro.
TEST_F(MacroFolder, AHugeFileIsNotAMacro) {
  Write("big.mac", "{\"Events\": [" + QByteArray(400 * 1024, ' ') + "]}");
  int at = -1;
  EXPECT_EQ(m_store.Import(Path("big.mac"), &at), Result::NotAMacro);
  EXPECT_EQ(m_store.Count(), 0);
}

}  // namespace

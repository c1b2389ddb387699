/*
 * Tests CJsonFile's reading and writing of profile JSON. A write must produce a fixed styled text,
 * replace the target without leaving any other file, and return -1 on failure. A read accepts
 * comments and reports through ReadStatus whether a file is missing, empty, malformed or too
 * large, leaving the output null. ReadJsonKeepingBad moves an unparsable file to a .bad name,
 * numbering further copies. Raw file text, time stamps and file titles are checked too.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ProfileTestSupport.h"
#include "profiles/CJsonFile.h"

using profiles::CJsonFile;
using namespace profiles_test;

TEST(JsonFile, StyledFormSortsKeysIndentsThreeSpacesAndEndsWithAnEmptyLine) {
  ScratchFolder dir;
  Json::Value v(Json::objectValue);
  v["b"] = 2;
  v["a"]["z"] = "t";
  v["a"]["c"] = true;
  // 0 means success. The expected text puts " : " between key and value and nests objects by a
  // further three spaces.
  ASSERT_EQ(CJsonFile().WriteJson(dir.Path("x.json"), v), 0);
  EXPECT_EQ(ReadText(dir.Path("x.json")),
            "{\n"
            "   \"a\" : {\n"
            "      \"c\" : true,\n"
            "      \"z\" : \"t\"\n"
            "   },\n"
            "   \"b\" : 2\n"
            "}\n"
            "\n");
}

TEST(JsonFile, ReadsDocumentsWithComments) {
  ScratchFolder dir;
  WriteText(dir.Path("c.json"), "// leading\n{ \"a\" : 1 /* inline */, \"b\" : [1, 2] }\n");
  const Json::Value v = CJsonFile().ReadJson(dir.Path("c.json"));
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(v["a"].asInt(), 1);
  EXPECT_EQ(v["b"].size(), 2u);
}

struct ReadCase {
  const char* name;
  std::string content;  // "<missing>" for no file
  CJsonFile::ReadStatus status;
};

class JsonFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonFileRead, ReportsWhyADocumentIsNull) {
  ScratchFolder dir;
  const std::string path = dir.Path("f.json");
  if (GetParam().content != "<missing>") WriteText(path, GetParam().content);
  // Starts non-null so the check below proves that a failed read clears it.
  Json::Value v(123);
  EXPECT_EQ(CJsonFile().ReadJson(path, &v), GetParam().status);
  if (GetParam().status != CJsonFile::ReadStatus::Ok) {
    EXPECT_TRUE(v.isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonFileRead,
    ::testing::Values(
        ReadCase{"missing", "<missing>", CJsonFile::ReadStatus::Missing},
        ReadCase{"empty", "", CJsonFile::ReadStatus::Empty},
        ReadCase{"truncated", "{ \"Device\" : [ { \"LightInfo\" : { \"Light\" : 3", CJsonFile::ReadStatus::Malformed},
        ReadCase{"garbage", std::string("\x00\xff\xfe garbage", 11), CJsonFile::ReadStatus::Malformed},
        ReadCase{"too_deep", std::string(100000, '['), CJsonFile::ReadStatus::Malformed},
        ReadCase{"too_large", "[" + std::string(CJsonFile::kMaxFileSize, ' ') + "]", CJsonFile::ReadStatus::TooLarge},
        ReadCase{"ok", "{\"a\":1}", CJsonFile::ReadStatus::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFile, ReadFileTextGivesAllBytesOrNothing) {
  ScratchFolder dir;
  // The embedded NUL and CR LF must come back intact, so the read neither stops at a zero byte nor
  // translates line ends.
  const std::string bytes("a\0b\r\nc", 6);
  WriteText(dir.Path("t"), bytes);
  EXPECT_EQ(CJsonFile().ReadFileText(dir.Path("t")), bytes);
  EXPECT_EQ(CJsonFile().ReadFileText(dir.Path("none")), "");
}

TEST(JsonFile, UnparsableFileIsKeptAsBadAndNumberedWhenOneIsThere) {
  ScratchFolder dir;
  const std::string path = dir.Path("p.Json");
  WriteText(path, "{ broken");
  EXPECT_TRUE(CJsonFile().ReadJsonKeepingBad(path).isNull());
  // The broken file no longer sits at its own path; its bytes are now under the .bad name.
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(ReadText(path + ".bad"), "{ broken");

  WriteText(path, "second broken");
  CJsonFile().ReadJsonKeepingBad(path);
  // The first .bad copy is kept, and the next broken file gets .bad.1.
  EXPECT_EQ(ReadText(path + ".bad"), "{ broken");
  EXPECT_EQ(ReadText(path + ".bad.1"), "second broken");
}

TEST(JsonFile, MissingOrEmptyFileIsNotKeptAside) {
  ScratchFolder dir;
  WriteText(dir.Path("e.Json"), "");
  CJsonFile().ReadJsonKeepingBad(dir.Path("e.Json"));
  CJsonFile().ReadJsonKeepingBad(dir.Path("m.Json"));
  // Only the empty file remains, and no .bad copy appears for either file.
  EXPECT_EQ(FilesIn(dir.Folder()), std::vector<std::string>{"e.Json"});
}

TEST(JsonFile, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
  ScratchFolder dir;
  const std::string path = dir.Path("w.Json");
  WriteText(path, "old");
  Json::Value v(Json::objectValue);
  v["k"] = 1;
  ASSERT_EQ(CJsonFile().WriteJson(path, v), 0);
  EXPECT_EQ(CJsonFile().ReadJson(path)["k"].asInt(), 1);
  // Only the target is left, so no temporary file remains after a successful write.
  EXPECT_EQ(FilesIn(dir.Folder()), std::vector<std::string>{"w.Json"});
}

TEST(JsonFile, FailedWriteReportsFailureAndLeavesNothingBehind) {
  ScratchFolder dir;
  // The target is a non-empty folder, so the final rename must fail.
  std::filesystem::create_directories(dir.Path("target.Json/inner"));
  EXPECT_EQ(CJsonFile().WriteJson(dir.Path("target.Json"), Json::Value(1)), -1);
  // Even after the failed rename, the folder holds only the target folder.
  EXPECT_EQ(FilesIn(dir.Folder()), std::vector<std::string>{"target.Json"});
  EXPECT_EQ(CJsonFile().WriteJson(dir.Path("no/such/folder.Json"), Json::Value(1)), -1);
}

TEST(JsonFile, InvalidUtf8IsWrittenAsValidJsonAndReadsBackReplaced) {
  ScratchFolder dir;
  Json::Value v(Json::objectValue);
  v["name"] = std::string("ok\xC3\xA9 bad\xFF\xC3");
  ASSERT_EQ(CJsonFile().WriteJson(dir.Path("u.Json"), v), 0);
  const Json::Value back = CJsonFile().ReadJson(dir.Path("u.Json"));
  ASSERT_TRUE(back.isObject());
  const std::string name = back["name"].asString();
  // The valid two-byte sequence survives, while the stray 0xFF is gone from the text read back.
  EXPECT_EQ(name.substr(0, 4), "ok\xC3\xA9");
  EXPECT_EQ(name.find('\xFF'), std::string::npos);
}

TEST(JsonFile, TimeStampHasTheIdentifierFormAndNeverRepeats) {
  // Seven digit groups joined by underscores, the last one three digits long.
  const std::regex form(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{3})");
  std::string previous;
  for (int i = 0; i < 50; ++i) {
    const std::string stamp = CJsonFile::MakeTimeStamp();
    EXPECT_TRUE(std::regex_match(stamp, form)) << stamp;
    // Fifty calls in a row must each differ from the one before, even within the same millisecond.
    EXPECT_NE(stamp, previous);
    previous = stamp;
  }
}

struct TitleCase {
  const char* path;
  const char* title;
};

class JsonFileTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(JsonFileTitle, DropsFolderAndExtension) { EXPECT_EQ(CJsonFile::FileTitle(GetParam().path), GetParam().title); }

// Only the folder part and the last extension go: "y.z.json" gives "y.z", a backslash counts as a
// separator, and a name starting with a dot is kept whole.
INSTANTIATE_TEST_SUITE_P(Cases, JsonFileTitle,
                         ::testing::Values(TitleCase{"/a/b/B.json", "B"}, TitleCase{"C:\\x\\y.z.json", "y.z"},
                                           TitleCase{"plain", "plain"}, TitleCase{"/a/.hidden", ".hidden"}));

TEST(JsonFile, KeysWithANulCharacterAreWrittenWithoutLandingOnAnotherKey) {
  ScratchFolder dir;
  Json::Value v(Json::objectValue);
  v["Device"] = 1;
  // Differs from "Device" only after an embedded NUL, so a writer that stopped at the NUL would
  // produce two equal keys.
  v[std::string("Device\0x", 8)] = 2;
  v["list"][0][std::string("k\0", 2)] = 3;
  ASSERT_EQ(CJsonFile().WriteJson(dir.Path("n.Json"), v), 0);
  const Json::Value back = CJsonFile().ReadJson(dir.Path("n.Json"));
  EXPECT_EQ(back["Device"].asInt(), 1);
  // Each NUL comes back as U+FFFD, whose UTF-8 bytes are EF BF BD, so the keys stay distinct.
  EXPECT_EQ(back["Device\xEF\xBF\xBDx"].asInt(), 2);
  EXPECT_EQ(back["list"][0]["k\xEF\xBF\xBD"].asInt(), 3);
}

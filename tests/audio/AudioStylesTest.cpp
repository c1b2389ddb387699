// "AudioFile.json": what is read from files in good and bad shape, what a
// save and a reset write, and that nothing the user had is silently lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "audio/AudioStyles.h"
#include "platform/Folders.h"

using audio::AudioStyleRecord;
using audio::AudioStyles;

namespace {

std::string Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}
void Write(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

// The default file every fixture starts with: current style 2, names A to D, colour 0 as (9, 1, 2)
// and style 2's red as 5. Name keys count from 1 and colour keys from 0, so "nStyleName1" lands in
// names[0] and "nStyleR2" in colours[2][0].
const char kDefault[] = R"({"Device":{"AudioLightInfo":{"nAudioStyle":2,"nStyleName1":"A","nStyleName2":"B",
  "nStyleName3":"C","nStyleName4":"D","nStyleR0":9,"nStyleG0":1,"nStyleB0":2,"nStyleR2":5}}})";

// Each test gets a fresh temporary folder in which only the default exists. The user's file
// appears only when a test writes it, and SetPaths runs before any Load.
class AudioStylesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    user = dir.filePath("AudioFile.json");
    def = dir.filePath("default.json");
    Write(def, kDefault);
    styles.SetPaths(user.toStdString(), def.toStdString());
  }
  QTemporaryDir dir;
  QString user, def;
  AudioStyles styles;
};

TEST_F(AudioStylesFile, ReadsTypeCheckedAndClampedValues) {
  // Every case rewrites the user's file and loads it again into the same object. The expectations
  // show that keys the case leaves out read as 0 or empty, not as the previous case's values or
  // the default's. For example, levels clamp to 0..9 (300 gives 9, -5 gives 0, 4.7 gives 4), style
  // 7 gives 3, non-numbers read 0 except true (1), and numbers far outside int read 0.
  struct Case {
    const char* name;
    const char* info;  // the AudioLightInfo object of the user's file
    int current;
    std::string name1;
    std::array<int, 3> colour0;
    std::array<int, 3> colour3;
  } const cases[] = {
      {"good",
       R"({"nAudioStyle":3,"nStyleName1":"Bass","nStyleR0":1,"nStyleG0":2,"nStyleB0":3,"nStyleR3":9})",
       3,
       "Bass",
       {1, 2, 3},
       {9, 0, 0}},
      {"levels above 9 and below 0",
       R"({"nStyleR0":300,"nStyleG0":-5,"nStyleB0":10,"nStyleB3":4.7})",
       0,
       "",
       {9, 0, 9},
       {0, 0, 4}},
      {"style out of range", R"({"nAudioStyle":7})", 3, "", {0, 0, 0}, {0, 0, 0}},
      {"negative style", R"({"nAudioStyle":-1})", 0, "", {0, 0, 0}, {0, 0, 0}},
      {"wrong types read as their defaults",
       R"({"nAudioStyle":"2","nStyleName1":42,"nStyleR0":"9","nStyleG0":[1],"nStyleB0":{"a":1},"nStyleR3":true})",
       0,
       "",
       {0, 0, 0},
       {1, 0, 0}},
      {"huge numbers",
       R"({"nStyleR0":1e300,"nStyleG0":-1e300,"nStyleB0":18446744073709551615})",
       0,
       "",
       {0, 0, 0},
       {0, 0, 0}},
      {"info is no object", R"([1,2,3])", 0, "", {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Write(user, std::string(R"({"Device":{"AudioLightInfo":)") + c.info + "}}");
    styles.Load();
    const AudioStyleRecord& r = styles.Record();
    EXPECT_EQ(r.current, c.current) << c.name;
    EXPECT_EQ(r.names[0], c.name1) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.colours[0][i], c.colour0[i]) << c.name << " channel " << i;
      EXPECT_EQ(r.colours[3][i], c.colour3[i]) << c.name << " channel " << i;
    }
    // Bad values or a non-object info still count as a file that parses, so no ".bad" copy may
    // appear.
    EXPECT_EQ(Read(user + ".bad"), "<missing>") << c.name << ": a file that parses is not moved aside";
  }
}

// A file that does not parse is copied aside byte for byte to ".bad", and the record then comes
// from the default.
TEST_F(AudioStylesFile, UnreadableFilesAreKeptAsideAndTheDefaultIsUsed) {
  struct Case {
    const char* name;
    // Held as std::string rather than const char*, so the binary case keeps its NUL byte.
    std::string text;
  } const cases[] = {
      {"not json", "{ this is not"},
      {"truncated", R"({"Device":{"AudioLightInfo":{"nAudioStyle":1)"},
      {"binary", std::string("\x00\xff\x10\x80", 4)},
      {"top level array", "[1, 2]"},
  };
  for (const Case& c : cases) {
    // Removing the copy first means the comparison below sees only this case's text.
    QFile::remove(user + ".bad");
    Write(user, c.text);
    styles.Load();
    EXPECT_EQ(styles.Record().names[0], "A") << c.name;
    EXPECT_EQ(styles.Record().current, 2) << c.name;
    EXPECT_EQ(Read(user + ".bad"), c.text) << c.name << ": the user's text is kept";
    // The next save writes a good file in its place.
    AudioStyleRecord r = styles.Record();
    r.names[1] = "mine";
    // A fresh object reading the saved file must get the record back. This shows the save replaced
    // the broken file with one that parses.
    ASSERT_TRUE(styles.Save(r));
    AudioStyles again;
    again.SetPaths(user.toStdString(), def.toStdString());
    again.Load();
    EXPECT_EQ(again.Record(), r) << c.name;
  }
}

// A missing user file is not an error: the default's values are read, and Load must not create the
// file.
TEST_F(AudioStylesFile, MissingFileReadsTheDefaultAndWritesNothing) {
  styles.Load();
  EXPECT_EQ(styles.Record().names[3], "D");
  EXPECT_EQ(styles.Record().colours[2][0], 5);
  EXPECT_FALSE(QFile::exists(user));
}

// A save merges into the loaded document, so members the record does not know, both outside and
// inside AudioLightInfo, survive.
TEST_F(AudioStylesFile, SaveKeepsOtherMembersAndRoundTrips) {
  Write(user, R"({"Device":{"Other":17,"AudioLightInfo":{"nExtra":"kept"}}})");
  styles.Load();
  AudioStyleRecord r;
  r.current = 1;
  // An empty name and a non-ASCII name must both survive the round trip.
  r.names = {"one", "二", "", "four"};
  r.colours[1] = {9, 8, 7};
  ASSERT_TRUE(styles.Save(r));
  const std::string text = Read(user);
  // The searches depend on the writer's " : " spacing between key and value.
  EXPECT_NE(text.find("\"Other\" : 17"), std::string::npos) << text;
  EXPECT_NE(text.find("\"nExtra\" : \"kept\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"nStyleG1\" : 8"), std::string::npos) << text;
  AudioStyles again;
  again.SetPaths(user.toStdString(), def.toStdString());
  again.Load();
  EXPECT_EQ(again.Record(), r);
}

// A reset needs a default that parses; otherwise it returns false and leaves both the file and the
// record alone.
TEST_F(AudioStylesFile, ResetWritesTheDefaultOnlyWhenItParses) {
  Write(user, R"({"Device":{"AudioLightInfo":{"nStyleName1":"edited"}}})");
  styles.Load();
  ASSERT_EQ(styles.Record().names[0], "edited");

  const std::string before = Read(user);
  struct Case {
    const char* name;
    bool writeDefault;
    std::string defaultText;
  } const broken[] = {{"malformed default", true, "{ nope"}, {"missing default", false, ""}};
  for (const Case& c : broken) {
    // Removing first is what makes the second case a missing default.
    QFile::remove(def);
    if (c.writeDefault) Write(def, c.defaultText);
    EXPECT_FALSE(styles.Reset()) << c.name;
    EXPECT_EQ(Read(user), before) << c.name << ": the user's file is untouched";
    EXPECT_EQ(styles.Record().names[0], "edited") << c.name;
  }

  Write(def, kDefault);
  ASSERT_TRUE(styles.Reset());
  // The user's file must equal kDefault byte for byte, so the default is copied, not reserialized.
  EXPECT_EQ(Read(user), kDefault) << "the default is written as it stands";
  EXPECT_EQ(styles.Record().names[0], "A") << "user-edited names give way to the default's";
  EXPECT_EQ(styles.Record().current, 2);
}

// The user path names a file that does not exist, so Load falls back to the installed default and
// the names can be checked against DefaultName.
TEST(AudioStylesShipped, TheShippedDefaultHasFourNamedStyles) {
  AudioStyles styles;
  const std::string path = platform::Folders::DefaultDataFolder() + AudioStyles::kFileName;
  styles.SetPaths(QDir::temp().filePath("corvane-no-such-audio-file.json").toStdString(), path);
  styles.Load();
  for (int i = 0; i < AudioStyleRecord::kStyles; ++i)
    EXPECT_EQ(styles.Record().names[i], AudioStyles::DefaultName(i)) << i;
  // The check needs AudioLightInfo as a direct member of whatever Document() returns.
  EXPECT_TRUE(styles.Document().isMember("AudioLightInfo"));
}

}  // namespace

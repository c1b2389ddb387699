// Recoil patterns and their image, without a device: the ".Shoot" reader's
// checks, the bullet layout with clamping and padding, and the image the
// shipped guns make.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "devices/RecoilFiles.h"
#include "devices/RecoilImage.h"
#include "devices/RecoilPathPicture.h"
#include "devices/RecoilPattern.h"
#include "platform/Folders.h"

namespace {

using devices::RecoilBullet;
using devices::RecoilEvent;
using devices::RecoilFiles;
using devices::RecoilImage;
using devices::RecoilPattern;
using Error = RecoilPattern::ParseError;

// Events wraps elements in the object with the one Events key that the reader expects. Many(n)
// gives n identical type-4 "up" elements, so Many(180) is the largest list accepted and Many(181)
// is one too many.
std::string Events(const std::string& elements) { return "{\"Events\": [" + elements + "]}"; }
std::string Many(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(i ? "," : "") + R"({"Action":"up","Button":0,"Delay":0,"Type":4})";
  return out;
}

// One reader case: the expected error, the event count and, when the count is not zero, the first
// event as {down, button, delay, type}.
struct ParseCase {
  const char* name;
  std::string text;
  Error error;
  size_t events;
  RecoilEvent first;
};

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class RecoilParse : public ::testing::TestWithParam<ParseCase> {};

// Each refused case here expects zero events, so a refusal must drop the whole list, not just part
// of it.
TEST_P(RecoilParse, ReadsOrRefuses) {
  const ParseCase& c = GetParam();
  Error error = Error::None;
  const RecoilPattern p = RecoilPattern::Parse(c.text, &error);
  EXPECT_EQ(error, c.error);
  ASSERT_EQ(p.Events().size(), c.events);
  if (c.events) {
    EXPECT_EQ(p.Events()[0], c.first);
  }
}

// Button clamps to 0..255 and Delay to 0..65535, including negative values, 1e30 and 14-digit
// numbers; Type 300 becomes 127. Delay written as text digits is read, but a fraction or
// non-numeric text is refused, as are a Button given as text and a missing Type.
INSTANTIATE_TEST_SUITE_P(
    Files, RecoilParse,
    ::testing::Values(
        ParseCase{"IntegerDelay", Events(R"({"Action":"up","Button":7,"Delay":250,"Type":5})"), Error::None, 1,
                  {false, 7, 250, 5}},
        ParseCase{"TextDelayAsMacroFilesWrite", Events(R"({"Action":"down","Button":1,"Delay":"30","Type":1})"),
                  Error::None, 1, {true, 1, 30, 1}},
        ParseCase{"ClampedValues", Events(R"({"Action":"down","Button":300,"Delay":70000,"Type":4})"), Error::None,
                  1, {true, 255, 65535, 4}},
        ParseCase{"NegativeValuesClampToZero", Events(R"({"Action":"up","Button":-4,"Delay":-1,"Type":5})"),
                  Error::None, 1, {false, 0, 0, 5}},
        ParseCase{"HugeNumberClamps", Events(R"({"Action":"up","Button":1e30,"Delay":99999999999999,"Type":5})"),
                  Error::None, 1, {false, 255, 65535, 5}},
        ParseCase{"EmptyEvents", Events(""), Error::None, 0, {}},
        ParseCase{"ExactlyOneEightyEvents", Events(Many(180)), Error::None, 180, {false, 0, 0, 4}},
        ParseCase{"TooManyEvents", Events(Many(181)), Error::TooManyEvents, 0, {}},
        ParseCase{"Garbage", "this is not json {", Error::NotJson, 0, {}},
        ParseCase{"NotAnObject", "[1,2,3]", Error::NotJson, 0, {}},
        ParseCase{"NoEventsArray", R"({"Events": {"Action":"up"}})", Error::NoEvents, 0, {}},
        ParseCase{"WrongAction", Events(R"({"Action":"left","Button":1,"Delay":1,"Type":1})"), Error::WrongType, 0,
                  {}},
        ParseCase{"ButtonAsText", Events(R"({"Action":"up","Button":"1","Delay":1,"Type":1})"), Error::WrongType, 0,
                  {}},
        ParseCase{"FractionalDelay", Events(R"({"Action":"up","Button":1,"Delay":1.5,"Type":1})"), Error::WrongType,
                  0, {}},
        ParseCase{"DelayTextNotANumber", Events(R"({"Action":"up","Button":1,"Delay":"soon","Type":1})"),
                  Error::WrongType, 0, {}},
        ParseCase{"MissingType", Events(R"({"Action":"up","Button":1,"Delay":1})"), Error::WrongType, 0, {}},
        ParseCase{"TypeOutOfRangeIsClamped", Events(R"({"Action":"up","Button":1,"Delay":1,"Type":300})"),
                  Error::None, 1, {false, 1, 1, 127}},
        ParseCase{"NullElement", Events("null"), Error::WrongType, 0, {}},
        ParseCase{"TooLarge", std::string(RecoilPattern::kMaxFileBytes + 1, ' '), Error::TooLarge, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClampCase {
  const char* name;
  RecoilBullet in;
  RecoilBullet shown;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class RecoilClamp : public ::testing::TestWithParam<ClampCase> {};

// The clamp must happen when the bullet is stored, and the clamped values must survive a ToJson
// and Parse round trip unchanged.
TEST_P(RecoilClamp, StoredAndReadBackClamped) {
  RecoilPattern p;
  ASSERT_TRUE(p.SetBullet(3, GetParam().in));
  EXPECT_EQ(p.Bullet(3), GetParam().shown);
  Error error = Error::None;
  EXPECT_EQ(RecoilPattern::Parse(p.ToJson(), &error).Bullet(3), GetParam().shown);
  EXPECT_EQ(error, Error::None);
}

// Over: 256 and 1000 become 255 and 65536 becomes 65535. Under: negatives become 0. The direction
// flags pass through in both.
INSTANTIATE_TEST_SUITE_P(Values, RecoilClamp,
                         ::testing::Values(ClampCase{"InRange", {true, 12, false, 200, 95}, {true, 12, false, 200, 95}},
                                           ClampCase{"Limits", {false, 255, true, 0, 65535}, {false, 255, true, 0, 65535}},
                                           ClampCase{"Over", {false, 256, true, 1000, 65536}, {false, 255, true, 255, 65535}},
                                           ClampCase{"Under", {true, -1, false, -50, -7}, {true, 0, false, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each bullet is six events: a type-1 press and release of button 1 (delay 10, then 0); the X move
// as type 4, whose down flag is the X direction and button the distance, with delay 5; the Y move
// as type 5 carrying the bullet's delay; and two zero moves that close it.
TEST(RecoilPatternBullets, ABulletHasTheClickThenItsMovesAndEnds) {
  RecoilPattern p;
  ASSERT_TRUE(p.SetBullet(0, {true, 3, false, 9, 120}));
  const std::vector<RecoilEvent> expected = {
      {true, 1, 10, 1}, {false, 1, 0, 1}, {true, 3, 5, 4}, {false, 9, 120, 5}, {true, 0, 0, 4}, {false, 0, 0, 5}};
  EXPECT_EQ(p.Events(), expected);
}

// Only two elements are parsed, so bullet 0 is incomplete and Bullet(4) reads as neutral. Storing
// bullet 4 fills bullets 0..3 with neutral ones, giving 5 × 6 = 30 events; indices 30 and −1 are
// refused.
TEST(RecoilPatternBullets, MissingBulletsBeforeAStoredOneAreNeutralNotHoles) {
  Error error = Error::None;
  // Two elements only: bullet 0 is cut short.
  RecoilPattern p = RecoilPattern::Parse(Events(R"({"Action":"down","Button":1,"Delay":10,"Type":1},
                                                    {"Action":"up","Button":1,"Delay":0,"Type":1})"),
                                         &error);
  ASSERT_EQ(error, Error::None);
  EXPECT_EQ(p.Bullet(4), RecoilBullet{});
  ASSERT_TRUE(p.SetBullet(4, {false, 2, false, 8, 90}));
  ASSERT_EQ(p.Events().size(), 30u);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(p.Bullet(b), RecoilBullet{}) << b;
  // Every padded element is a well-formed one of its place: the file reads back whole.
  const RecoilPattern back = RecoilPattern::Parse(p.ToJson(), &error);
  EXPECT_EQ(error, Error::None);
  EXPECT_EQ(back, p);
  // Element 2·6+2 = 14 is bullet 2's X move: the padding keeps the fixed delay 5 and a zero
  // distance.
  EXPECT_EQ(back.Events()[2 * 6 + 2], (RecoilEvent{false, 0, 5, 4}));
  EXPECT_EQ(back.Bullet(4), (RecoilBullet{false, 2, false, 8, 90}));
  EXPECT_FALSE(p.SetBullet(30, {}));
  EXPECT_FALSE(p.SetBullet(-1, {}));
}

TEST(RecoilPatternBullets, StoringABulletLeavesTheOthersAlone) {
  RecoilPattern p = RecoilPattern::Neutral();
  ASSERT_TRUE(p.SetBullet(7, {true, 1, true, 2, 3}));
  // q is a copy, so storing bullet 8 in it must change only the events whose index i / 6 is 8,
  // that is events 48..53.
  RecoilPattern q = p;
  ASSERT_TRUE(q.SetBullet(8, {false, 40, false, 50, 60}));
  EXPECT_EQ(q.Bullet(7), p.Bullet(7));
  EXPECT_EQ(q.Events().size(), 180u);
  for (size_t i = 0; i < 180; ++i)
    if (i / 6 != 8) {
      EXPECT_EQ(q.Events()[i], p.Events()[i]) << i;
    }
}

// The path starts at the origin and adds one point per bullet; a checked X box moves left
// (negative x) and an unchecked Y box moves down (positive y). Worked: (0,0) → (−3, 10) → (−3+5,
// 10−4) = (2, 6).
TEST(RecoilPathPictureTest, ThePathFollowsTheDirectionsBulletAfterBullet) {
  RecoilPattern p;
  p.SetBullet(0, {true, 3, false, 10, 50});   // left 3, down 10
  p.SetBullet(1, {false, 5, true, 4, 50});    // right 5, up 4
  const std::vector<QPoint> path = devices::RecoilPathPicture::Path(p);
  const std::vector<QPoint> expected = {{0, 0}, {-3, 10}, {2, 6}};
  EXPECT_EQ(path, expected);
  const QImage image = devices::RecoilPathPicture::Draw(p, 1, QSize(260, 150));
  EXPECT_EQ(image.size(), QSize(260, 150));
  // Something was drawn, and nothing for an empty gun.
  EXPECT_NE(image, devices::RecoilPathPicture::Draw(RecoilPattern(), 0, QSize(260, 150)));
}

QString DefaultData() { return QString::fromStdString(platform::Folders::DefaultDataFolder()); }

TEST(RecoilImageTest, TheShippedGunsMakeTheImageOf2920BytesIn53Reports) {
  ASSERT_FALSE(DefaultData().isEmpty());
  // The user folder does not exist, so every gun here is read from the shipped defaults.
  RecoilFiles files(QStringLiteral("/nonexistent"), DefaultData());
  RecoilImage::Guns guns;
  for (int g = 0; g < 4; ++g) {
    ASSERT_TRUE(QFile::exists(files.DefaultPath(g))) << g;
    guns[size_t(g)] = files.Default(g);
    EXPECT_EQ(guns[size_t(g)].Events().size(), 180u) << g;
  }
  // 2920 = a 24-byte header + 4 × (a 4-byte record head + 180 events × 4 bytes).
  EXPECT_EQ(RecoilImage::TotalLength(guns), 2920);
  EXPECT_EQ(RecoilImage::Reports(2920), 53);
  const std::vector<uint8_t> image = RecoilImage::Build(guns);
  ASSERT_EQ(image.size(), 2920u);
  // Header: AA 55, size, 4 records; the records' offsets; each record's count.
  EXPECT_EQ(image[0], 0xAA);
  EXPECT_EQ(image[1], 0x55);
  EXPECT_EQ(image[2] | image[3] << 8, 2920);
  EXPECT_EQ(image[4] | image[5] << 8, 4);
  for (int i = 6; i < 16; ++i) EXPECT_EQ(image[size_t(i)], 0) << i;
  for (int g = 0; g < 4; ++g) {
    // The offsets lie little-endian at bytes 16 + 2g: 24, 748, 1472 and 2196.
    const int offset = image[size_t(16 + 2 * g)] | image[size_t(17 + 2 * g)] << 8;
    EXPECT_EQ(offset, 24 + g * (4 + 720)) << g;
    EXPECT_EQ(image[size_t(offset)] | image[size_t(offset + 1)] << 8, 180);
    EXPECT_EQ(image[size_t(offset + 2)] | image[size_t(offset + 3)], 0);
    // Bullet 0's Y move: delay (16 bits), Type 5 with the down bit for "down", the distance.
    const RecoilEvent y = guns[size_t(g)].Events()[3];
    // Event 3 is bullet 0's Y move, and each event takes 4 bytes after the record's 4-byte head.
    const size_t at = size_t(offset + 4 + 3 * 4);
    EXPECT_EQ(image[at] | image[at + 1] << 8, y.delay);
    EXPECT_EQ(image[at + 2], (y.down ? 0x80 : 0) | 5);
    EXPECT_EQ(image[at + 3], y.button);
  }
}

TEST(RecoilImageTest, AnImageBeyondTheMemoryIsRefused) {
  RecoilImage::Guns guns;
  for (auto& g : guns) g = RecoilPattern::Neutral();
  EXPECT_TRUE(RecoilImage::Fits(RecoilImage::TotalLength(guns)));
  // 2920 bytes do not fit a memory of 2919; nor anything beyond 16 bits however large the memory.
  EXPECT_TRUE(RecoilImage::Build(guns, 2919).empty());
  // The size field is two bytes (image[2] and image[3]), so 0x10000 or more cannot be stated,
  // whatever the memory.
  EXPECT_FALSE(RecoilImage::Fits(0x10000, 1 << 20));
  EXPECT_FALSE(RecoilImage::Fits(int64_t{1} << 40, 1 << 20));
  EXPECT_EQ(RecoilImage::Build(guns, 2920).size(), 2920u);
}

// Each test gets gun files under a temporary "mouse" folder, with the shipped defaults as the
// fallback.
class RecoilFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    files = RecoilFiles(dir.filePath("mouse"), DefaultData());
    QDir().mkpath(dir.filePath("mouse"));
  }
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir;
  RecoilFiles files;
};

// Gun 1 is broken and the other three are missing, so EnsureFiles restores all four from the
// defaults and returns 4, keeping the broken file as ".bad". A second call finds nothing to do and
// returns 0.
TEST_F(RecoilFilesTest, MissingAndUnreadableGunsComeBackFromTheDefaultsAndTheBadFileIsKept) {
  WriteFile(files.Path(1), "{ broken");
  EXPECT_EQ(files.EnsureFiles(), 4);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(Bytes(files.Path(g)), Bytes(files.DefaultPath(g))) << g;
  EXPECT_EQ(Bytes(files.Path(1) + ".bad"), QByteArray("{ broken"));
  EXPECT_EQ(files.EnsureFiles(), 0);
}

// Refused here: control bytes, 181 events, a Button given as an array, and a file that is absent;
// each must leave gun 2's file untouched. The suffix case varies (.shoot, .Shoot, .SHOOT), and the
// accepted file is copied byte for byte.
TEST_F(RecoilFilesTest, ImportTakesAValidFileByteForByteAndRefusesAnythingElse) {
  files.EnsureFiles();
  const QByteArray before = Bytes(files.Path(2));
  const struct {
    const char* name;
    QByteArray bytes;
  } refused[] = {{"garbage.shoot", "\x01\x02 not json"},
                 {"many.Shoot", QByteArray::fromStdString(Events(Many(181)))},
                 {"types.shoot", R"({"Events":[{"Action":"up","Button":[1],"Delay":1,"Type":1}]})"}};
  for (const auto& r : refused) {
    WriteFile(dir.filePath(r.name), r.bytes);
    EXPECT_EQ(files.Import(2, dir.filePath(r.name)), RecoilFiles::Result::NotParsed) << r.name;
    EXPECT_EQ(Bytes(files.Path(2)), before) << r.name;
  }
  EXPECT_EQ(files.Import(2, dir.filePath("absent.shoot")), RecoilFiles::Result::NotParsed);
  const QByteArray good = R"({"Events":[{"Action":"down","Button":1,"Delay":10,"Type":1}]})";
  WriteFile(dir.filePath("good.SHOOT"), good);
  EXPECT_EQ(files.Import(2, dir.filePath("good.SHOOT")), RecoilFiles::Result::Done);
  EXPECT_EQ(Bytes(files.Path(2)), good);
  // No temporary file is left beside the gun files.
  EXPECT_EQ(QDir(dir.filePath("mouse")).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Export copies the saved gun file exactly and reports WriteFailed when the target folder does not
// exist; Reset then puts the default's bytes back.
TEST_F(RecoilFilesTest, ExportCopiesTheGunAndResetPutsTheDefaultBack) {
  files.EnsureFiles();
  RecoilPattern p = files.Load(0);
  p.SetBullet(4, {true, 9, true, 9, 9});
  ASSERT_EQ(files.Save(0, p), RecoilFiles::Result::Done);
  ASSERT_EQ(files.Export(0, dir.filePath("out.shoot")), RecoilFiles::Result::Done);
  EXPECT_EQ(Bytes(dir.filePath("out.shoot")), Bytes(files.Path(0)));
  EXPECT_EQ(files.Export(0, dir.filePath("no/such/folder/out.shoot")), RecoilFiles::Result::WriteFailed);
  ASSERT_EQ(files.Reset(0), RecoilFiles::Result::Done);
  EXPECT_EQ(Bytes(files.Path(0)), Bytes(files.DefaultPath(0)));
}

// With neither a user file nor a shipped default, Load gives the neutral pattern of 180 events.
TEST_F(RecoilFilesTest, WithoutShippedDefaultsTheGunsAreNeutral) {
  RecoilFiles bare(dir.filePath("mouse"), dir.filePath("nodefaults"));
  EXPECT_EQ(bare.Load(3), RecoilPattern::Neutral());
  EXPECT_EQ(bare.Load(3).Events().size(), 180u);
}

}  // namespace

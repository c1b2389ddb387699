// The frame list on disk: loading, defaults, saving, hostile lists, imports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "keyboard/screen/BmpFile.h"
#include "keyboard/screen/FrameIndex.h"
#include "keyboard/screen/ScreenFrameList.h"
#include "keyboard/screen/ScreenMedia.h"

namespace {

using keyboard::BmpFile;
using keyboard::FrameEntry;
using keyboard::FrameIndex;
using keyboard::ScreenFrame;
using keyboard::ScreenFrameList;
using keyboard::ScreenGeometry;
using keyboard::ScreenMedia;

// The third field is false here. In the orientation tests, true makes a picture get turned and
// flipped.
const ScreenGeometry kGeometry{24, 12, false};

// Each test gets a new temporary folder holding user/ and defaults/. Both paths end in '/' because
// file names are appended to them directly.
class ScreenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_user = (m_dir.path() + "/user/").toStdString();
    m_defaults = (m_dir.path() + "/defaults/").toStdString();
    QDir().mkpath(QString::fromStdString(m_user));
    QDir().mkpath(QString::fromStdString(m_defaults));
  }
  std::string User(const std::string& rel) const { return m_user + rel; }
  void WriteText(const std::string& path, const std::string& text) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  std::string ReadText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // A file that cannot be opened reads as an empty string, so a missing file compares equal to
    // "".
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  // Default list of two frames and a one-colour default picture.
  void InstallDefaults(uint32_t colour) {
    // The first default entry has picture "x". Its 0x00FF00 comes back as frame 0's pen colour
    // when the user's list is missing.
    FrameIndex::Write(m_defaults + FrameIndex::kFileName, {FrameEntry{"x", 0x00FF00, 0x000010}, FrameEntry{}});
    ScreenFrame f(4, 2);
    f.SetAll(std::vector<uint32_t>(8, colour));
    // The default picture is only 4 x 2. Frames loaded from it still show its colour at (7, 7) of
    // a 24 x 12 frame, so it gets stretched to the screen size.
    ASSERT_TRUE(BmpFile::Write(m_defaults + FrameIndex::kDefaultPicture, f));
  }
  // Every call builds a new list over the same two folders, so a second list reads what a first
  // one saved.
  ScreenFrameList List() { return ScreenFrameList(kGeometry, m_user, m_defaults); }

  QTemporaryDir m_dir;
  std::string m_user, m_defaults;
};

struct PathCase {
  const char* stored;
  bool ok;
};
class PicturePathTable : public ::testing::TestWithParam<PathCase> {};

// Stored names may use either kind of slash. Absolute paths, server shares, drive letters, ".."
// that climbs above the folder, and the empty string all make ResolvePicture return false.
TEST_P(PicturePathTable, OnlyPathsInsideTheFolder) {
  std::string full;
  EXPECT_EQ(FrameIndex::ResolvePicture("/data/", GetParam().stored, &full), GetParam().ok) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(Table, PicturePathTable,
                         ::testing::Values(PathCase{"ScreenFamres\\0.bmp", true}, PathCase{"ScreenFamres/12.bmp", true},
                                           PathCase{"..\\..\\etc\\passwd", false}, PathCase{"/etc/passwd", false},
                                           PathCase{"\\\\server\\share.bmp", false}, PathCase{"C:\\x.bmp", false},
                                           PathCase{"ScreenFamres\\..\\..\\x.bmp", false}, PathCase{"", false}));

TEST_F(ScreenFiles, SavedFramesComeBackWithTheirPixelsAndColours) {
  ScreenFrameList list = List();
  // A new list starts with one frame. Add returns 0 on success, so the list now holds frames 0 and
  // 1, and SaveAll reports both as saved.
  ASSERT_EQ(list.Add(), 0);
  list.At(0).SetPixel(0, 0, 0xFF0000);
  list.At(0).SetPixel(23, 11, 0x00FF00);
  list.At(1).SetPenColour(0x123456);
  list.At(1).SetBackgroundColour(0x0000FF);
  EXPECT_EQ(list.SaveAll(), 2);
  // No per-pixel array in the list: its size does not grow with the frames.
  EXPECT_EQ(ReadText(list.ListPath()).find("Pixel"), std::string::npos);

  ScreenFrameList again = List();
  again.Load();
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Frames()[0].Colour(0, 0), 0xFF0000u);
  EXPECT_EQ(again.Frames()[0].Colour(23, 11), 0x00FF00u);
  // A pixel that was never set reads back as the frame's background: black for frame 0, and
  // 0x0000FF for frame 1.
  EXPECT_EQ(again.Frames()[0].Colour(5, 5), 0x000000u);
  EXPECT_EQ(again.Frames()[1].PenColour(), 0x123456u);
  EXPECT_EQ(again.Frames()[1].BackgroundColour(), 0x0000FFu);
  EXPECT_EQ(again.Frames()[1].Colour(3, 3), 0x0000FFu);
}

// Frame 0 has no user picture, so it takes the default picture and the default pen. Frame 1 keeps
// the user's own 1.bmp instead of having it replaced by the default picture.
TEST_F(ScreenFiles, MissingListTakesTheDefaultsWithoutOverwritingPictures) {
  InstallDefaults(0x808080);
  // The user's picture of frame 1 is there, the list is not.
  QDir().mkpath(QString::fromStdString(User("ScreenFamres")));
  ScreenFrame own(24, 12);
  own.SetAll(std::vector<uint32_t>(24 * 12, 0x00FFFF));
  ASSERT_TRUE(BmpFile::Write(User("ScreenFamres/1.bmp"), own));

  ScreenFrameList list = List();
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Frames()[0].Colour(7, 7), 0x808080u);
  EXPECT_EQ(list.Frames()[0].PenColour(), 0x00FF00u);
  EXPECT_EQ(list.Frames()[1].Colour(7, 7), 0x00FFFFu);
}

TEST_F(ScreenFiles, UnreadableListIsKeptAsBadAndFramesStayUsable) {
  InstallDefaults(0x808080);
  WriteText(User(FrameIndex::kFileName), "{ \"Frame\": [ {\"SaveFameDir\": ");
  ScreenFrameList list = List();
  list.Load();
  // The truncated list is copied byte for byte to a file with ".bad" appended to its name. Loading
  // then falls back to the two default frames.
  EXPECT_EQ(ReadText(User(std::string(FrameIndex::kFileName) + ".bad")), "{ \"Frame\": [ {\"SaveFameDir\": ");
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ScreenFiles, HostileEntriesAreHeldInRangeAndNeverLeaveTheFolder) {
  WriteText(User(FrameIndex::kFileName),
            R"({"Frame": [ {"SaveFameDir": "..\\..\\secret.bmp", "PenColor": {"Red": 900, "Green": -4, "Blue": "x"}},
                          7, {"SaveFameDir": 12, "BkGroundColor": {"Red": 1.5e300}}]})");
  std::vector<FrameEntry> entries;
  // With a limit of 80 all three entries are read. A path that leaves the folder becomes "".
  // Colour channels are held to 0..255 (900 gives 255, -4 gives 0, 1.5e300 gives 255). A
  // non-numeric blue gives 255. An entry that is not an object gives a default FrameEntry.
  ASSERT_EQ(FrameIndex::Read(User(FrameIndex::kFileName), 80, &entries), FrameIndex::ReadResult::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].picture, "");
  EXPECT_EQ(entries[0].pen, 0xFF00FFu);  // 255, 0, default blue 255
  EXPECT_EQ(entries[1], FrameEntry{});
  EXPECT_EQ(entries[2].background, 0xFF0000u);
  // With a limit of 2, the third entry is dropped. A "Frame" that is not an array makes the whole
  // read Bad.
  ASSERT_EQ(FrameIndex::Read(User(FrameIndex::kFileName), 2, &entries), FrameIndex::ReadResult::Ok);
  EXPECT_EQ(entries.size(), 2u);
  WriteText(User(FrameIndex::kFileName), R"({"Frame": {"not": "an array"}})");
  EXPECT_EQ(FrameIndex::Read(User(FrameIndex::kFileName), 80, &entries), FrameIndex::ReadResult::Bad);
}

TEST_F(ScreenFiles, ListOperationsKeepOneFrameAndTheLimit) {
  ScreenFrameList list = List();
  // The only frame cannot be deleted.
  EXPECT_EQ(list.Delete(), ScreenFrameList::kLastFrame);
  list.SetUploadMode(0);
  // In upload mode 0, the list stops at 30 frames: the one it starts with plus 29 successful Adds.
  for (int i = 1; i < 30; ++i) ASSERT_EQ(list.Add(), 0);
  EXPECT_EQ(list.Add(), ScreenFrameList::kAtLimit);
  EXPECT_EQ(list.Count(), 30);
  list.Select(29);
  list.Current().SetPixel(1, 1, 0xFFFFFF);
  list.Select(99);  // out of range: ignored
  EXPECT_EQ(list.CurrentIndex(), 29);
  // Deleting the selected last frame, index 29, leaves 29 frames, and the selection goes back to
  // frame 0.
  EXPECT_EQ(list.Delete(), 0);
  EXPECT_EQ(list.Count(), 29);
  EXPECT_EQ(list.CurrentIndex(), 0);
}

TEST_F(ScreenFiles, ClearAndInvertChangeOnlyWhatTheySay) {
  ScreenFrameList list = List();
  list.Current().SetBackgroundColour(0x000080);
  list.Current().SetPixel(2, 2, 0xFFFFFF);
  // Inverting sets a mark on the pixel but leaves its colour alone. Clearing unsets it, so the
  // pixel shows the background 0x000080.
  list.InvertCurrent();
  EXPECT_TRUE(list.Current().Mark(2, 2));
  EXPECT_EQ(list.Current().Colour(2, 2), 0xFFFFFFu);  // marks do not colour
  list.ClearCurrent();
  EXPECT_FALSE(list.Current().IsSet(2, 2));
  EXPECT_EQ(list.Current().Colour(2, 2), 0x000080u);
  // The eraser touches set pixels only.
  list.Current().ErasePixel(3, 3);
  EXPECT_EQ(list.Current().Colour(3, 3), 0x000080u);
}

TEST_F(ScreenFiles, PicturesImportFittedAndBadFilesChangeNothing) {
  QImage png(48, 24, QImage::Format_RGB32);
  png.fill(QColor(255, 0, 0));
  // Nearest neighbour halves by taking every second pixel: the last cell shows (46, 22).
  png.setPixelColor(46, 22, QColor(0, 0, 255));
  // The space, the percent sign and the accented letter check that non-ASCII file names reach the
  // decoder.
  const QString name = m_dir.path() + "/bild 100%_é.png";
  ASSERT_TRUE(png.save(name));
  ScreenFrameList list = List();
  // A 48 x 24 picture fitted to 24 x 12 takes every second pixel, so cell (23, 11) comes from (46,
  // 22). Importing marks the list as modified.
  ASSERT_EQ(list.ImportPicture(name.toStdString()), ScreenMedia::kOk);
  EXPECT_EQ(list.Current().Colour(0, 0), 0xFF0000u);
  EXPECT_EQ(list.Current().Colour(23, 11), 0x0000FFu);
  EXPECT_TRUE(list.IsModified());

  const ScreenFrame before = list.Current();
  WriteText(User("text.png"), "this is not a picture");
  EXPECT_EQ(list.ImportPicture(User("text.png")), ScreenMedia::kCannotOpen);
  EXPECT_EQ(list.ImportPicture(User("missing.png")), ScreenMedia::kCannotOpen);
  // A header announcing 5000 x 7 is refused before any decoding.
  WriteText(User("huge.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\0\x07", 24) + "rest");
  EXPECT_EQ(list.ImportPicture(User("huge.png")), ScreenMedia::kTooLarge);
  // After the text file, the missing file and the oversized header, the current frame is still
  // equal to the copy taken before.
  EXPECT_EQ(list.Current(), before);
}

TEST_F(ScreenFiles, AnimationThatDoesNotFitAddsNothingAndOneThatFitsAddsEveryFrame) {
  std::vector<ScreenFrame> clip(5, ScreenFrame(24, 12));
  // Each frame gets a colour of 0x202020 times i + 1, which is never zero, so pixel (0, 0) counts
  // as set after import.
  for (int i = 0; i < 5; ++i) clip[i].SetAll(std::vector<uint32_t>(24 * 12, 0x202020u * (i + 1)));
  const std::string avi = User("clip.avi");
  ASSERT_EQ(ScreenMedia::WriteVideo(avi, clip, 10), ScreenMedia::kOk);

  ScreenFrameList list = List();
  list.SetUploadMode(0);
  for (int i = 1; i < 27; ++i) list.Add();
  // 27 frames plus 5 would be 32, above mode 0's limit of 30, so nothing is added. Mode 1 accepts
  // all 5 and selects the last one, index 31.
  EXPECT_EQ(list.ImportAnimation(avi), ScreenMedia::kTooManyFrames);
  EXPECT_EQ(list.Count(), 27);
  list.SetUploadMode(1);
  ASSERT_EQ(list.ImportAnimation(avi), ScreenMedia::kOk);
  EXPECT_EQ(list.Count(), 32);
  EXPECT_EQ(list.CurrentIndex(), 31);
  EXPECT_TRUE(list.Current().IsSet(0, 0));
  // A GIF header for 8 x 8 and nothing a decoder can use after it.
  WriteText(User("fake.gif"), std::string("GIF89a\x08\x00\x08\x00", 10) + "but nothing after");
  EXPECT_EQ(list.ImportAnimation(User("fake.gif")), ScreenMedia::kCannotOpen);
  EXPECT_EQ(list.Count(), 32);
}

TEST_F(ScreenFiles, ExportsReportFailure) {
  ScreenFrameList list = List();
  EXPECT_EQ(list.ExportPicture(User("out.png")), ScreenMedia::kOk);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(User("out.png"))));
  // A missing folder and an unknown file extension both give kWriteFailed rather than a silent
  // success.
  EXPECT_EQ(list.ExportPicture(User("no/such/folder/out.png")), ScreenMedia::kWriteFailed);
  EXPECT_EQ(list.ExportPicture(User("out.unknownformat")), ScreenMedia::kWriteFailed);
  EXPECT_EQ(list.ExportVideo(User("no/such/folder/out.avi"), 100), ScreenMedia::kWriteFailed);
}

}  // namespace

// Profile documents written behind the UI thread: reads see the newest saved
// document at once, the file gets it, exit loses nothing, and a file replaced
// by someone else wins over what we remember.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <thread>

#include "profiles/CJsonFile.h"
#include "profiles/DocumentSaver.h"

namespace {

using profiles::DocumentSaver;

class DocumentSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("p.Json").toStdString();
  }
  void TearDown() override { DocumentSaver::Instance().SetBackground(false); }
  static Json::Value Doc(int n) {
    Json::Value v(Json::objectValue);
    v["n"] = n;
    return v;
  }
  int OnDisk() const { return profiles::CJsonFile().ReadJson(path)["n"].asInt(); }

  QTemporaryDir dir;
  std::string path;
};

TEST_F(DocumentSaverTest, ReadsSeeTheNewestSaveAndTheFileGetsIt) {
  DocumentSaver& saver = DocumentSaver::Instance();
  saver.SetBackground(true);
  for (int n = 1; n <= 50; ++n) {
    ASSERT_TRUE(saver.Save(path, Doc(n)));
    const auto latest = saver.Latest(path);
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ((*latest)["n"].asInt(), n);
  }
  saver.Flush();
  EXPECT_EQ(OnDisk(), 50);
  // Written and unchanged on disk: still served from memory.
  ASSERT_TRUE(saver.Latest(path).has_value());
}

TEST_F(DocumentSaverTest, SwitchingOffWritesWhatIsPending) {
  DocumentSaver& saver = DocumentSaver::Instance();
  saver.SetBackground(true);
  for (int n = 1; n <= 20; ++n) saver.Save(path, Doc(n));
  saver.SetBackground(false);
  EXPECT_EQ(OnDisk(), 20);
  EXPECT_FALSE(saver.Latest(path).has_value()) << "nothing is remembered without the thread";
}

TEST_F(DocumentSaverTest, AFileReplacedBySomeoneElseWins) {
  DocumentSaver& saver = DocumentSaver::Instance();
  saver.SetBackground(true);
  saver.Save(path, Doc(1));
  saver.Flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ofstream(path) << "{ \"n\" : 77, \"other\" : \"longer than before\" }\n";
  EXPECT_FALSE(saver.Latest(path).has_value());
  EXPECT_EQ(OnDisk(), 77);
}

TEST_F(DocumentSaverTest, WithoutTheThreadASaveIsOnDiskWhenItReturns) {
  DocumentSaver& saver = DocumentSaver::Instance();
  ASSERT_FALSE(saver.IsBackground());
  EXPECT_TRUE(saver.Save(path, Doc(5)));
  EXPECT_EQ(OnDisk(), 5);
  EXPECT_FALSE(saver.Save(dir.filePath("no/such/folder/p.Json").toStdString(), Doc(1)));
}

}  // namespace

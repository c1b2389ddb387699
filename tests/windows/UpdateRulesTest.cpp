// The firmware-update rules: which updater a version needs, what a row shows
// in each status, the revision texts, and the date file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Product.h"
#include "profiles/CJsonFile.h"
#include "windows/UpdateEntry.h"
#include "windows/UpdateLauncher.h"
#include "windows/UpdateStatus.h"
#include "windows/UpdateTimeFile.h"

namespace {

using windows::UpdateEntry;
using windows::UpdateLauncher;
using windows::UpdateStatus;
using Updater = UpdateLauncher::Updater;

struct ChooseCase {
  int productId;
  int64_t version;
  Updater updater;
};

class ChooseUpdater : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseUpdater, ThresholdsPickTheUpdater) {
  const ChooseCase& c = GetParam();
  // On failure the product id is printed in hex and the version in decimal.
  EXPECT_EQ(UpdateLauncher::Choose(c.productId, c.version), c.updater)
      << std::hex << c.productId << std::dec << " " << c.version;
}

// For 0x6C21, 0 and 514 pick Keyboard while 515 picks None; 0x0203 is 515 again in hex. For 0x6C22
// the boundary is between 259 (Dongle) and 260 (None); other products get None.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseUpdater,
    ::testing::Values(ChooseCase{0x6C21, 514, Updater::Keyboard}, ChooseCase{0x6C21, 515, Updater::None},
                      ChooseCase{0x6C21, 0, Updater::Keyboard}, ChooseCase{0x6C21, 0x0203, Updater::None},
                      ChooseCase{0x6C22, 259, Updater::Dongle}, ChooseCase{0x6C22, 260, Updater::None},
                      ChooseCase{0x4E31, 1, Updater::None}, ChooseCase{0, 0, Updater::None}));

struct StatusCase {
  int status;
  const char* key;
  bool closes;
};

class ItemStatus : public ::testing::TestWithParam<StatusCase> {};

// One status code gives both the row's text key and whether the window may close.
TEST_P(ItemStatus, StatusNamesItsTextAndWhetherTheWindowMayClose) {
  const StatusCase& c = GetParam();
  EXPECT_STREQ(UpdateStatus::ForItem(c.status).textKey, c.key);
  EXPECT_EQ(UpdateStatus::AllowsClose(c.status), c.closes) << c.status;
}

// Only codes 3 to 6 keep the window open; codes 1 and 2 share NeedUpdateText.
INSTANTIATE_TEST_SUITE_P(Table, ItemStatus,
                         ::testing::Values(StatusCase{0, "LessUpdateText", true}, StatusCase{1, "NeedUpdateText", true},
                                           StatusCase{2, "NeedUpdateText", true},
                                           StatusCase{3, "DownloadWaitText", false},
                                           StatusCase{4, "DownloadIngText", false},
                                           StatusCase{5, "DownloadOkText", false},
                                           StatusCase{6, "UpdateIngText", false}, StatusCase{7, "UpdateOkText", true},
                                           StatusCase{8, "UpdateFailText", true}));

// Codes 0 and 7 are grey 0xFF666666. The out-of-range code 42 gives the same text key as 7. Of the
// window statuses, 0 shows the ring and 4 hides it.
TEST(UpdateStatusTable, GreyRowsAndWindowStatuses) {
  EXPECT_EQ(UpdateStatus::ForItem(0).colour, 0xFF666666u);
  EXPECT_EQ(UpdateStatus::ForItem(7).colour, 0xFF666666u);
  EXPECT_EQ(UpdateStatus::ForItem(4).progressShown, UpdateStatus::Tri::On);
  EXPECT_TRUE(UpdateStatus::ForItem(5).okMarkShown);
  EXPECT_STREQ(UpdateStatus::ForItem(42).textKey, "UpdateOkText");
  const char* keys[] = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText", "ISUpdateINGText",
                        "UpdateIsLastText"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(UpdateStatus::ForWindow(i).textKey, keys[i]);
  EXPECT_TRUE(UpdateStatus::ForWindow(0).ringShown);
  EXPECT_FALSE(UpdateStatus::ForWindow(4).ringShown);
}

// There are four rows; "ALL" is shown as "AP", and its version is the program version turned into
// a number.
TEST(UpdateEntryTable, RowsRevisionsAndTheProgramVersion) {
  const auto rows = UpdateEntry::Table();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].code, "QX10M01A");
  EXPECT_EQ(rows[1].code, "QX10K01A");
  EXPECT_EQ(rows[1].productId, 0x6C21);
  EXPECT_EQ(rows[3].code, "ALL");
  EXPECT_EQ(rows[3].DisplayName(), "AP");
  EXPECT_EQ(rows[3].OldRevisionText(), QString("V") + platform::kProgramVersion);
  EXPECT_EQ(rows[3].version, UpdateEntry::VersionNumber(platform::kProgramVersion));
  // The keyboard row prints 0x0105 as "V0105", while the screen row prints the same number, 261,
  // as "V261".
  UpdateEntry kb = rows[1];
  kb.version = 0x0105;
  EXPECT_EQ(kb.OldRevisionText(), "V0105");
  UpdateEntry screen = rows[2];
  screen.version = 261;
  EXPECT_EQ(screen.OldRevisionText(), "V261");
  // VersionNumber reads the digits with the dots removed as one decimal number: "0.1.0" → 10,
  // "1.2.3" → 123. Text without digits gives 0.
  EXPECT_EQ(UpdateEntry::VersionNumber("0.1.0"), 10u);
  EXPECT_EQ(UpdateEntry::VersionNumber("1.2.3"), 123u);
  EXPECT_EQ(UpdateEntry::VersionNumber("x.y"), 0u);
}

TEST(UpdateTime, DateHasNoLeadingZeros) {
  // Month and day are not zero-padded: 5 March 2025 gives "2025-3-5".
  EXPECT_EQ(windows::UpdateTimeFile::DateText(QDate(2025, 3, 5)), "2025-3-5");
  EXPECT_EQ(windows::UpdateTimeFile::DateText(QDate(2026, 12, 13)), "2026-12-13");
}

class UpdateTimeFileCase : public ::testing::TestWithParam<const char*> {};

// Whatever the file holds, a missing or mistyped date is replaced by today's and written.
TEST_P(UpdateTimeFileCase, BrokenContentIsRewrittenWithToday) {
  QTemporaryDir dir;
  // A std::string path, because ReadOrCreate and CJsonFile's ReadJson take that type.
  const std::string path = QDir(dir.path()).filePath("updatetime.config").toStdString();
  if (GetParam()) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam());
  }
  const QDate today(2025, 3, 5);
  EXPECT_EQ(windows::UpdateTimeFile::ReadOrCreate(path, today), "2025-3-5");
  profiles::CJsonFile file;
  const Json::Value root = file.ReadJson(path);
  ASSERT_TRUE(root.isObject());
  EXPECT_EQ(root["updatelasttime"]["value"].asString(), "2025-3-5");
  // Read again: the stored date now wins over another today.
  EXPECT_EQ(windows::UpdateTimeFile::ReadOrCreate(path, QDate(2030, 1, 1)), "2025-3-5");
}

// Cases are no file, empty, invalid JSON, an array, a number in place of an object, a non-string
// value and a missing key.
INSTANTIATE_TEST_SUITE_P(Table, UpdateTimeFileCase,
                         ::testing::Values(nullptr, "", "garbage{", "[]", "{\"updatelasttime\": 5}",
                                           "{\"updatelasttime\": {\"value\": 7}}", "{\"other\": 1}"));

TEST(UpdateTime, StoredDateIsKept) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("updatetime.config");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"updatelasttime\": {\"value\": \"2024-1-2\"}}");
  f.close();
  // A valid stored date wins over a different today.
  EXPECT_EQ(windows::UpdateTimeFile::ReadOrCreate(path.toStdString(), QDate(2025, 3, 5)), "2024-1-2");
}

}  // namespace

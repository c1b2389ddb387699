/*
 * Tests ui::FileDialog's scripted answers and WithDefaultSuffix, which adds a suffix only to a
 * name without one. The fixture points kAnswersVariable at a file whose lines answer one question
 * each. An answer hook can supply the path instead, and an overwrite question is asked before a
 * save returns an existing file. SetUp clears both hooks and resets the answers file, so each test
 * starts fresh.
 */
#include "ui/FileDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ui::FileDialog;

// Input path, suffix to add, and expected result.
struct SuffixCase {
  const char* path;
  const char* suffix;
  const char* result;
};

class DefaultSuffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(DefaultSuffix, IsAddedOnlyToANameWithoutOne) {
  EXPECT_EQ(FileDialog::WithDefaultSuffix(GetParam().path, GetParam().suffix), QString(GetParam().result));
}

// Only the last path component counts, so "/t.d/a" still gains .json. A different existing suffix
// such as .mac is kept, and an empty suffix or an empty path changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultSuffix,
                         ::testing::Values(SuffixCase{"/t/a", "json", "/t/a.json"},
                                           SuffixCase{"/t/a.json", "json", "/t/a.json"},
                                           SuffixCase{"/t/a.mac", "json", "/t/a.mac"},
                                           SuffixCase{"/t.d/a", "json", "/t.d/a.json"},
                                           SuffixCase{"/t/a", "", "/t/a"}, SuffixCase{"", "json", ""}));

class FileDialogAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    FileDialog::SetAnswerHook({});
    FileDialog::SetOverwriteQuestion({});
    FileDialog::ResetAnswersFile();
    // The variable is set after the reset, so the answers file is taken from this test's folder.
    qputenv(FileDialog::kAnswersVariable, Path("answers").toUtf8());
  }
  void TearDown() override {
    qunsetenv(FileDialog::kAnswersVariable);
    FileDialog::SetOverwriteQuestion({});
  }
  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  void Write(const QString& name, const QByteArray& text, bool append = false) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(append ? QIODevice::Append : QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;
};

// The first line opens in.json, the empty line cancels the first save, and "out" answers the
// second save and gains the .json suffix.
TEST_F(FileDialogAnswers, EachQuestionTakesTheNextLineAndAnEmptyLineCancels) {
  Write("in.json", "{}");
  Write("answers", (Path("in.json") + "\n\n" + Path("out") + "\n").toUtf8());
  EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "t", "*.json"), Path("in.json"));
  EXPECT_EQ(FileDialog::GetSaveFileName(nullptr, "t", "*.json", "json"), QString());
  EXPECT_EQ(FileDialog::GetSaveFileName(nullptr, "t", "*.json", "json"), Path("out.json"));
  // Out of lines: cancelled, until the script appends another answer.
  EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "t", "*.json"), QString());
  // The appended line is read because reading resumes after the lines already consumed.
  Write("answers", (Path("in.json") + "\n").toUtf8(), true);
  EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "t", "*.json"), Path("in.json"));
}

// An open answer naming a missing file, or a folder, is treated as a cancel.
TEST_F(FileDialogAnswers, AnOpenAnswerNamingNoFileIsACancel) {
  Write("answers", (Path("missing.json") + "\n" + dir.path() + "\n").toUtf8());
  EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "t", "*.json"), QString());
  EXPECT_EQ(FileDialog::GetOpenFileName(nullptr, "t", "*.json"), QString());
}

// The hook answers "old" without a suffix. The suffix is added before the overwrite check, so the
// question receives old.json, and declining returns an empty path.
TEST_F(FileDialogAnswers, ReplacingAnExistingFileIsAskedAndCanBeDeclined) {
  Write("old.json", "{}");
  QStringList asked;
  bool allow = false;
  FileDialog::SetOverwriteQuestion([&](const QString& path) {
    asked << path;
    return allow;
  });
  FileDialog::SetAnswerHook([&](const FileDialog::Request& r) {
    EXPECT_EQ(r.mode, FileDialog::Mode::Save);
    EXPECT_EQ(r.defaultSuffix, "json");
    return Path("old");
  });
  EXPECT_EQ(FileDialog::GetSaveFileName(nullptr, "t", "*.json", "json"), QString());
  allow = true;
  EXPECT_EQ(FileDialog::GetSaveFileName(nullptr, "t", "*.json", "json"), Path("old.json"));
  EXPECT_EQ(asked, QStringList({Path("old.json"), Path("old.json")}));
  // A new name is not asked about.
  FileDialog::SetAnswerHook([&](const FileDialog::Request&) { return Path("new"); });
  EXPECT_EQ(FileDialog::GetSaveFileName(nullptr, "t", "*.json", "json"), Path("new.json"));
  EXPECT_EQ(asked.size(), 2);
}

}  // namespace

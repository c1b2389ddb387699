/*
 * Checks platform::LogWriter: the timestamp prefix, the size rule that decides whether a write
 * appends or starts the file over, creation of a missing folder, the single line printed on
 * standard output when the file cannot be opened, and the default path. Each file test works
 * inside a QTemporaryDir that is removed when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Folders.h"
#include "platform/LogWriter.h"

namespace {

using platform::LogWriter;

std::string ReadAll(const std::string& path) {
  // Binary mode, so the size checks below count bytes exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogWriter, PrefixPadsEveryFieldLikeTheFormat) {
  EXPECT_EQ(LogWriter::Prefix(2026, 1, 2, 3, 4, 5), "2026-01-02-03-04-05:");
  // The year is padded with a space to four characters while the other fields get zeros, so the
  // prefix is always 20 characters: 19 plus the colon.
  EXPECT_EQ(LogWriter::Prefix(999, 12, 31, 23, 59, 0), " 999-12-31-23-59-00:");
}

// How many bytes the file holds before the write, and whether that content must survive it.
struct SizeCase {
  long long existing;
  bool keepsOldContent;
};

class LogWriterSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LogWriterSize, AppendsUpToTheLimitAndStartsAgainAboveIt) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Tarnex.log").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    // Fills the file with `existing` 'x' bytes to give it its starting size.
    out << std::string(static_cast<size_t>(GetParam().existing), 'x');
  }
  LogWriter::Write(path, "hello");
  const std::string content = ReadAll(path);
  const std::string expectedTail = "hello\n";
  ASSERT_GE(content.size(), expectedTail.size());
  EXPECT_EQ(content.substr(content.size() - expectedTail.size()), expectedTail);
  if (GetParam().keepsOldContent) {
    // Appending gives old size + 20 + 6; for example, an empty file ends at 26 bytes.
    EXPECT_EQ(content.size(), static_cast<size_t>(GetParam().existing) + 20 + expectedTail.size());
  } else {
    EXPECT_EQ(content.size(), 20 + expectedTail.size());  // prefix is 20 characters
  }
}

// A file of exactly kMaxSize still gets appended to and one byte more starts the file over, so the
// limit is inclusive.
INSTANTIATE_TEST_SUITE_P(Limit, LogWriterSize,
                         ::testing::Values(SizeCase{0, true}, SizeCase{LogWriter::kMaxSize, true},
                                           SizeCase{LogWriter::kMaxSize + 1, false}));

TEST(LogWriter, MissingFolderIsCreatedAndTheTerminalStaysQuiet) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("absent/Tarnex.log").toStdString();
  testing::internal::CaptureStdout();
  LogWriter::Write(path, "kept");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ReadAll(path).substr(20), "kept\n");
}

TEST(LogWriter, AFileThatCannotBeOpenedLosesTheLineAndSaysSoOnStandardOutput) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Tarnex.log").toStdString();
  // A directory at the log path makes the open fail.
  std::filesystem::create_directory(path);  // a folder where the file should be
  testing::internal::CaptureStdout();
  LogWriter::Write(path, "lost");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to open log file\n");
}

TEST(LogWriter, DefaultPathIsInTheUserDataFolder) {
  EXPECT_EQ(LogWriter::DefaultPath(), platform::Folders::UserDataFolder() + "Tarnex.log");
}

}  // namespace

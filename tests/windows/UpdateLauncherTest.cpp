// Starting an updater: only an executable file of the updater folder, by its
// absolute path, with its argument, in that folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "windows/UpdateLauncher.h"

namespace {

using windows::UpdateLauncher;

class Launcher : public ::testing::Test {
 protected:
  // The folder override makes Start look in the temporary Update folder; the record file sits
  // outside it.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkdir("Update");
    m_folder = QDir(m_dir.path()).filePath("Update");
    m_record = QDir(m_dir.path()).filePath("started.txt");
    UpdateLauncher::SetUpdaterFolderOverride(m_folder);
  }
  // Clears the override with an empty QString, because the override is static state shared with
  // later tests.
  void TearDown() override { UpdateLauncher::SetUpdaterFolderOverride(QString()); }

  // A stub updater that writes its arguments and working folder.
  void WriteStub(const char* name, bool executable = true) {
    // The script prints its arguments joined by spaces, then "|", then the physical working
    // folder. Passing executable=false leaves the owner exec bit unset, for the refusal test.
    QFile f(QDir(m_folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\nprintf '%s|%s\\n' \"$*\" \"$(pwd -P)\" > '%1'\n").arg(m_record).toUtf8());
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
  // Polls every 20 ms for up to 5 s, since the updater runs as a separate process. It waits for
  // non-empty text because the shell's redirect may create the file before writing it; it returns
  // an empty string on timeout.
  QString WaitRecord() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
      QFile f(m_record);
      if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll()).trimmed();
        if (!text.isEmpty()) return text;
      }
      QThread::msleep(20);
    }
    return {};
  }

  QTemporaryDir m_dir;
  QString m_folder;
  QString m_record;
};

TEST_F(Launcher, StartsTheUpdaterWithItsArgumentInItsFolder) {
  WriteStub(UpdateLauncher::kKeyboardUpdater);
  QString why;
  ASSERT_TRUE(UpdateLauncher::Start(UpdateLauncher::Updater::Keyboard, &why)) << why.toStdString();
  // canonicalPath is compared because pwd -P resolves symbolic links in the temporary path.
  EXPECT_EQ(WaitRecord(), "On the upgrade|" + QDir(m_folder).canonicalPath());
}

// Each refusal case must fill why. The record file never appearing proves that no stub ran.
TEST_F(Launcher, RefusesWhatIsNotAnExecutableFileOfTheFolder) {
  QString why;
  EXPECT_FALSE(UpdateLauncher::Start(UpdateLauncher::Updater::Dongle, &why));  // missing
  EXPECT_FALSE(why.isEmpty());
  WriteStub(UpdateLauncher::kDongleUpdater, false);
  EXPECT_FALSE(UpdateLauncher::Start(UpdateLauncher::Updater::Dongle, &why));  // not executable
  QDir(m_folder).mkdir(UpdateLauncher::kKeyboardUpdater);
  EXPECT_FALSE(UpdateLauncher::Start(UpdateLauncher::Updater::Keyboard, &why));  // a folder
  EXPECT_FALSE(UpdateLauncher::Start(UpdateLauncher::Updater::None, &why));
  UpdateLauncher::SetUpdaterFolderOverride(QDir(m_dir.path()).filePath("nowhere"));
  EXPECT_FALSE(UpdateLauncher::Start(UpdateLauncher::Updater::Keyboard, &why));
  EXPECT_FALSE(QFile::exists(m_record));
}

}  // namespace

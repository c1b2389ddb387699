// The windows the main window opens (one of each at a time) and the
// firmware-update launcher of message 3333.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>

#include "app/CMainWnd.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "ui/ResourceManager.h"
#include "windows/CAboutWnd.h"
#include "windows/CMsgWnd.h"
#include "windows/CSetWnd.h"
#include "windows/CUpdateInfoListItemUI.h"
#include "windows/UpdateLauncher.h"

namespace {

using app::CMainWnd;
using windows::UpdateLauncher;

// Counts visible top-level widgets of type T that are not marked destroyed, so windows being torn
// down are left out.
template <typename T>
int OpenCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && !t->IsDestroyed() && t->isVisible()) ++n;
  return n;
}

class SecondaryWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    // Resources are loaded from the skin folder before the main window is created; LoadResource's
    // reason is printed if it fails.
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    // Two passes of processEvents run the events posted during creation, and then the events those
    // events post.
    QApplication::processEvents();
    QApplication::processEvents();
    // Updater lookups go to an Update folder inside the temporary directory, so each test decides
    // which updaters exist.
    QDir(m_dir.path()).mkdir("Update");
    UpdateLauncher::SetUpdaterFolderOverride(QDir(m_dir.path()).filePath("Update"));
  }
  void TearDown() override {
    // The answer hook and the folder override are static and would otherwise carry into the next
    // test. The window is destroyed afterwards, and its deleteLater deletions are flushed.
    CMsgWnd::SetAnswerHook({});
    UpdateLauncher::SetUpdaterFolderOverride(QString());
    m_wnd.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Menu(const char* name) {
    // The command name travels as a pointer to a new QString carried in the WPARAM.
    m_wnd->HandleMessage(ui::msg::kMenuCommand, reinterpret_cast<ui::WPARAM>(new QString(name)), 0);
  }
  // Writes a shell-script updater into Update and makes it executable by its owner. When run, the
  // script writes its arguments and its physical working directory, joined by '|', to started.txt
  // in the temporary directory.
  void WriteStub(const char* name) {
    QFile f(QDir(m_dir.path()).filePath(QString("Update/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        QString("#!/bin/sh\nprintf '%s|%s\\n' \"$*\" \"$(pwd -P)\" > '%1/started.txt'\n").arg(m_dir.path()).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
  // Polls for started.txt every 20 ms until waitMs has passed. Returns its trimmed text, or an
  // empty string if nothing wrote it in time; a short wait with an empty result is how the tests
  // show that no updater started.
  QString Started(int waitMs) {
    QElapsedTimer t;
    t.start();
    do {
      QFile f(QDir(m_dir.path()).filePath("started.txt"));
      if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll()).trimmed();
      QThread::msleep(20);
    } while (t.elapsed() < waitMs);
    return {};
  }
  // Answers every question with `answer` and records the keys asked.
  void Answer(int answer) {
    CMsgWnd::SetAnswerHook([this, answer](const QString& key) {
      m_asked << key;
      return answer;
    });
  }

  QTemporaryDir m_dir;
  QStringList m_asked;
  std::unique_ptr<CMainWnd> m_wnd;
};

// Opening each window twice, through the menu, the kOpenSettings message and the setbtn click,
// must still leave only one window of each kind.
TEST_F(SecondaryWindows, AboutAndSettingsOpenOnceEach) {
  Menu("about_menu");
  Menu("about_menu");
  EXPECT_EQ(OpenCount<windows::CAboutWnd>(), 1);
  Menu("setwnd_menu");
  m_wnd->HandleMessage(ui::msg::kOpenSettings, 0, 0);
  m_wnd->GetPaintManager().SendNotify(m_wnd->FindControl("setbtn"), "click");
  EXPECT_EQ(OpenCount<windows::CSetWnd>(), 1);
}

// Peer message 15 (an updater's progress) reaches the open settings window's current row.
TEST_F(SecondaryWindows, UpdaterProgressIsRelayedToTheSettingsWindow) {
  // The message id comes from registering the first peer name, so the test uses whatever number
  // the platform assigns.
  const unsigned progress = platform::RegisteredMessages::Register(platform::kPeerMessageNames[0]);
  m_wnd->HandleMessage(progress, 4, 42);  // nothing open: nothing happens
  Menu("setwnd_menu");
  windows::CSetWnd* settings = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<windows::CSetWnd*>(w); s && !s->IsDestroyed()) settings = s;
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(settings->Items().empty());
  settings->SetCurrentItem(0);
  m_wnd->HandleMessage(progress, 4, 42);
  // With the first row current, the value 42 appears on that row as '42%'.
  EXPECT_EQ(settings->Items()[0]->findChild<QLabel*>("update_progress_value")->text(), "42%");
}

TEST_F(SecondaryWindows, ExitClosesTheSecondaryWindows) {
  Menu("setwnd_menu");
  Menu("about_menu");
  Menu("exit");
  EXPECT_EQ(OpenCount<windows::CSetWnd>(), 0);
  EXPECT_EQ(OpenCount<windows::CAboutWnd>(), 0);
}

// Both updaters are present and a yes answer is ready, yet none of these three messages asks
// anything or starts a stub within 300 ms.
TEST_F(SecondaryWindows, CurrentFirmwareAsksNothing) {
  Answer(1);
  WriteStub(UpdateLauncher::kKeyboardUpdater);
  WriteStub(UpdateLauncher::kDongleUpdater);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x6C21, 515);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x6C22, 260);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x4E31, 1);
  EXPECT_TRUE(m_asked.isEmpty());
  EXPECT_EQ(Started(300), "");
}

TEST_F(SecondaryWindows, OldKeyboardStartsItsUpdaterWhenConfirmed) {
  Answer(1);
  WriteStub(UpdateLauncher::kKeyboardUpdater);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x6C21, 514);
  EXPECT_EQ(m_asked, QStringList{"message_text_24"});
  // The stub records the argument 'On the upgrade' and the Update folder as its working directory.
  // The canonical path is used because the stub reports pwd -P.
  EXPECT_EQ(Started(5000), "On the upgrade|" + QDir(QDir(m_dir.path()).filePath("Update")).canonicalPath());
  EXPECT_FALSE(m_wnd->IsDestroyed());
}

// No stub is written, so the launch fails after the user agrees: a second question reports the
// failure, and the page that was current before comes back.
TEST_F(SecondaryWindows, MissingUpdaterIsReportedAndThePageComesBack) {
  Answer(1);
  auto* pages = m_wnd->FindControl<QStackedWidget>("device_switch");
  ASSERT_NE(pages, nullptr);
  // A device page to come back to.
  pages->addWidget(new QWidget(pages));
  pages->setCurrentIndex(1);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x6C22, 259);
  EXPECT_EQ(m_asked, (QStringList{"message_text_24", "update_start_fail_text"}));
  EXPECT_EQ(pages->currentIndex(), 1);
  EXPECT_FALSE(m_wnd->IsDestroyed());
}

// A no answer destroys the main window, and no updater starts.
TEST_F(SecondaryWindows, DecliningTheUpdateEndsTheProgram) {
  Answer(0);
  WriteStub(UpdateLauncher::kKeyboardUpdater);
  m_wnd->HandleMessage(ui::msg::kFirmwareUpdate, 0x6C21, 0);
  EXPECT_TRUE(m_wnd->IsDestroyed());
  EXPECT_EQ(Started(300), "");
}

// A picture that is not a picture of the skin (or of the user's choice) is reported.
TEST_F(SecondaryWindows, BadSkinPictureIsReportedAGoodOneIsNot) {
  Answer(1);
  // An absolute path, a path climbing out with '..', and a skin file that is not an image each
  // bring one failure message; the preset image brings none.
  const std::pair<const char*, bool> cases[] = {{"../../../../etc/hostname", false},
                                                {"image/skin/skin_preset_0.png", true},
                                                {"lang/lan_en.xml", false},
                                                {"/etc/hostname", false}};
  for (const auto& [picture, good] : cases) {
    m_asked.clear();
    windows::SkinChangedParam p;
    p.picture = picture;
    m_wnd->Receive(p);
    // processEvents gives any queued report the chance to run before m_asked is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_asked, good ? QStringList() : QStringList{"skin_picture_fail_text"}) << picture;
  }
  EXPECT_FALSE(m_wnd->IsDestroyed());
}

}  // namespace

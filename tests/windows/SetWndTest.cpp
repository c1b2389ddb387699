// The settings window: its rows, the language choice, the messages it
// answers and when it may close.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QTemporaryDir>

#include "platform/Product.h"
#include "ui/ResourceManager.h"
#include "windows/CAboutWnd.h"
#include "windows/CSetWnd.h"
#include "windows/CUpdateInfoListItemUI.h"
#include "windows/UpdateStatus.h"

namespace {

using windows::CSetWnd;
using windows::UpdateEntry;
using windows::UpdateStatus;

// Stands in for the main window: records the messages sent to it.
class MainProbe : public ui::WindowImplBase {
 public:
  QString GetWindowClassName() const override { return "MainProbe"; }
  QString GetSkinFile() const override { return "XML_MSG"; }
  // Filled by HandleCustomMessage in arrival order; tests clear it before a step so that only the
  // messages caused by that step are counted.
  std::vector<std::pair<unsigned, ui::WPARAM>> seen;

 protected:
  // Marks every custom message handled and returns 0. Only the message id and wParam are kept;
  // lParam is dropped, so tests can check just those two.
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) override {
    seen.emplace_back(msg, wParam);
    handled = true;
    return 0;
  }
};

// Returns "<missing>" when no label has that name, so a failed lookup shows up as a text mismatch
// in the assertion output instead of a null dereference.
QString LabelText(ui::WindowImplBase* w, const char* name) {
  auto* l = w->FindControl<QLabel>(name);
  return l ? l->text() : QString("<missing>");
}

class SetWndTest : public ::testing::Test {
 protected:
  // Resources and English texts are loaded before Create, because the window's controls and texts
  // come from the ResourceManager singleton. Each ASSERT stops the test early if its step fails.
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
    m_wnd = new CSetWnd();
    QString why;
    ASSERT_TRUE(m_wnd->Create(nullptr, "SetWnd", &why)) << why.toStdString();
    // Points the window at the probe, so every message it sends to its main window ends up in
    // m_main.seen.
    m_wnd->SetMainWnd(m_main.GetHWND());
    // Three text ids with index 0 selected. The third id has no text, and the combo test shows it
    // is displayed as the raw id.
    m_wnd->SetLanguages({"language_text_en", "language_text_cn", "no_such_text"}, 0);
    m_wnd->SetDataFolder(m_dir.path());
    // Of the four table rows, only the keyboard (given 0x0105 below) and the program row, whose
    // version comes from the program version, become items, as the first test checks.
    std::vector<UpdateEntry> rows = UpdateEntry::Table();
    rows[1].version = 0x0105;  // the keyboard; the mouse (row 0) has none
    m_wnd->SetEntries(rows);
  }
  // Reloading English matters because the tests below switch the shared ResourceManager to
  // Chinese. Flushing DeferredDelete frees closed windows before the next test starts.
  void TearDown() override {
    if (m_wnd) m_wnd->Close(ui::IDCANCEL);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ResourceManager::Instance().LoadLanguage("lan_en.xml");
  }

  QTemporaryDir m_dir;
  MainProbe m_main;
  // A QPointer becomes null once the window object is deleted, so the fixture never holds a
  // dangling pointer.
  QPointer<CSetWnd> m_wnd;
};

TEST_F(SetWndTest, RowsShowDevicesWithAVersionAndTheProgram) {
  const auto items = m_wnd->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetEntry().code, "QX10K01A");
  EXPECT_EQ(items[0]->findChild<QAbstractButton*>("check_name_select")->text(), "KB");
  // The keyboard's 0x0105 is shown as the four digits "0105" after a "V".
  EXPECT_EQ(items[0]->findChild<QLabel*>("OldRev")->text(), "V0105");
  EXPECT_EQ(items[1]->findChild<QAbstractButton*>("check_name_select")->text(), "AP");
  EXPECT_EQ(items[1]->findChild<QLabel*>("OldRev")->text(), QString("V") + platform::kProgramVersion);
  // Every row starts as kUpdated, with the text "Up to date" and a height of 50.
  for (auto* item : items) {
    EXPECT_EQ(item->GetStatus(), UpdateStatus::kUpdated);
    EXPECT_EQ(item->GetStatusText(), "Up to date");
    EXPECT_EQ(item->height(), 50);
  }
}

// Opening the window creates updatetime.config in the data folder and puts the stored date at the
// end of the status line. It also sends kClearSetButtonImage to the main window.
TEST_F(SetWndTest, OpensCurrentWithTheStoredDateAndTellsTheMainWindow) {
  EXPECT_EQ(m_wnd->GetWindowStatus(), UpdateStatus::kLatest);
  EXPECT_TRUE(m_wnd->FindControl("update_status_ring")->isHidden());
  EXPECT_TRUE(LabelText(m_wnd, "Update_Status_text").endsWith(m_wnd->GetUpdateDate()));
  EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath("updatetime.config")));
  bool cleared = false;
  // The loop scans every recorded message, because other messages may arrive too; only the
  // presence of kClearSetButtonImage is checked.
  for (const auto& [msg, w] : m_main.seen) cleared = cleared || msg == ui::msg::kClearSetButtonImage;
  EXPECT_TRUE(cleared);
}

TEST_F(SetWndTest, LanguageComboShowsTextIdsAndAsksTheMainWindowToSwitch) {
  auto* combo = m_wnd->FindControl<QComboBox>("Language_combox_info");
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("简体中文"));
  EXPECT_EQ(combo->itemText(2), "no_such_text");
  EXPECT_EQ(combo->currentIndex(), 0);
  m_main.seen.clear();
  // The "itemselect" notify goes the same way as a user choosing entry 1. Exactly one message,
  // kApplyLanguage with wParam 1, must reach the main window.
  m_wnd->GetPaintManager().SendNotify(combo, "itemselect", 1);
  ASSERT_EQ(m_main.seen.size(), 1u);
  EXPECT_EQ(m_main.seen[0], std::make_pair(ui::msg::kApplyLanguage, ui::WPARAM{1}));
  EXPECT_EQ(m_wnd->GetLanguageIndex(), 1);
  // The kSettingsRelay wParam is used as a combo index. Index 2 is selected; index 9 is out of
  // range and leaves the selection as it was.
  m_wnd->SendMessage(ui::msg::kSettingsRelay, 2, 0);
  EXPECT_EQ(combo->currentIndex(), 2);
  m_wnd->SendMessage(ui::msg::kSettingsRelay, 9, 0);  // no such entry: unchanged
  EXPECT_EQ(combo->currentIndex(), 2);
}

// The order is load Chinese, ReloadText, then kApplyLanguage; the window re-reads the status line
// and row texts only on that message.
TEST_F(SetWndTest, LanguageChangeRetranslatesTheStatusLine) {
  ui::ResourceManager::Instance().LoadLanguage("lan_cn.xml");
  ui::ResourceManager::Instance().ReloadText();
  m_wnd->SendMessage(ui::msg::kApplyLanguage, 1, 0);
  EXPECT_TRUE(LabelText(m_wnd, "Update_Status_text").startsWith(QStringLiteral("已是最新版本")));
  EXPECT_EQ(m_wnd->Items()[0]->GetStatusText(), QStringLiteral("已是最新"));
}

// While a row is kDownloading, the close button, the later button and the system close all leave
// the window open. After kLess, the system close destroys the settings window but not the probe.
TEST_F(SetWndTest, CloseIsRefusedOnlyWhileARowIsMovingAndTheSystemCloseClosesOnlyTheWindow) {
  auto* item = m_wnd->Items()[0];
  item->SetStatus(UpdateStatus::kDownloading);
  m_wnd->GetPaintManager().SendNotify(m_wnd->FindControl("closebtn"), "click");
  m_wnd->GetPaintManager().SendNotify(m_wnd->FindControl("laterbtn"), "click");
  m_wnd->SendMessage(ui::msg::kSysCommand, ui::msg::kScClose);
  EXPECT_FALSE(m_wnd->IsDestroyed());
  item->SetStatus(UpdateStatus::kLess);
  m_wnd->SendMessage(ui::msg::kSysCommand, ui::msg::kScClose);
  EXPECT_TRUE(m_wnd->IsDestroyed());
  EXPECT_FALSE(m_main.IsDestroyed());
}

// The owner's Close(IDCANCEL) destroys the window even while a row is kUpdating.
TEST_F(SetWndTest, OwnerCloseAlwaysCloses) {
  m_wnd->Items()[0]->SetStatus(UpdateStatus::kUpdating);
  m_wnd->Close(ui::IDCANCEL);
  EXPECT_TRUE(m_wnd->IsDestroyed());
}

// With no current row, progress code 2 changes nothing. Once row 0 is current, code 4 writes its
// second argument as "42%", code 3 marks the row failed, and code 1 returns it to kUpdated with
// the window back at kLatest.
TEST_F(SetWndTest, UpdaterProgressNeedsACurrentRow) {
  auto* item = m_wnd->Items()[0];
  m_wnd->OnUpdateProgress(2, 0);
  EXPECT_EQ(item->GetStatus(), UpdateStatus::kUpdated);
  m_wnd->SetCurrentItem(0);
  m_wnd->OnUpdateProgress(4, 42);
  EXPECT_EQ(item->findChild<QLabel*>("update_progress_value")->text(), "42%");
  m_wnd->OnUpdateProgress(3, 0);
  EXPECT_EQ(item->GetStatus(), UpdateStatus::kFailed);
  EXPECT_EQ(item->GetStatusText(), "Update failed");
  m_wnd->OnUpdateProgress(1, 0);
  EXPECT_EQ(item->GetStatus(), UpdateStatus::kUpdated);
  EXPECT_EQ(m_wnd->GetWindowStatus(), UpdateStatus::kLatest);
}

// A kNeed row has its check enabled. Checking it and notifying "selectchanged" enables the update
// button; clicking OK unchecks the row.
TEST_F(SetWndTest, CheckingARowOffersTheUpdateButton) {
  auto* item = m_wnd->Items()[0];
  item->SetStatus(UpdateStatus::kNeed);
  auto* check = item->findChild<QAbstractButton*>("check_name_select");
  ASSERT_TRUE(check->isEnabled());
  check->setChecked(true);
  m_wnd->GetPaintManager().SendNotify(check, "selectchanged", 1);
  EXPECT_TRUE(m_wnd->FindControl("update_fw_and_ap")->isEnabled());
  m_wnd->GetPaintManager().SendNotify(m_wnd->FindControl("update_OK_btn"), "click");
  // Nothing downloads, so the row keeps a status in which the window can close.
  EXPECT_EQ(item->GetStatus(), UpdateStatus::kNeed);
  EXPECT_FALSE(item->IsChecked());
  EXPECT_TRUE(m_wnd->CanClose());
}

TEST(AboutWnd, RevisionLineIsTheTranslatedPrefixAndTheRevision) {
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
  ASSERT_TRUE(rm.LoadResource("res.xml"));
  ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
  // A QPointer lets the last check prove the object itself is gone, not only that it is marked
  // destroyed.
  QPointer<windows::CAboutWnd> wnd = new windows::CAboutWnd();
  QString why;
  ASSERT_TRUE(wnd->Create(nullptr, "  ", &why)) << why.toStdString();
  wnd->SetRevisionText("V0100");
  EXPECT_EQ(wnd->GetRevisionLine(), "Software version: V0100");
  EXPECT_TRUE(wnd->FindControl("text_test")->isHidden());
  // The line keeps the language it was made in.
  rm.LoadLanguage("lan_cn.xml");
  rm.ReloadText();
  wnd->SendMessage(ui::msg::kApplyLanguage, 1, 0);
  EXPECT_EQ(wnd->GetRevisionLine(), "Software version: V0100");
  // English is restored by hand, because this test has no fixture TearDown to reset the shared
  // ResourceManager.
  rm.LoadLanguage("lan_en.xml");
  wnd->SendMessage(ui::msg::kSysCommand, ui::msg::kScClose);
  EXPECT_TRUE(wnd->IsDestroyed());
  // IsDestroyed is true right after the system close, but the object is freed only when posted
  // DeferredDelete events run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(wnd.isNull());
}

}  // namespace

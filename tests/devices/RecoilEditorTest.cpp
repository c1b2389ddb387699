// The recoil editor on the emulated wired mouse's page: bullets edited by
// their controls into the gun files, imports that are refused, and the
// upload of the four guns found in the mouse's recoil memory; an unplug in
// the middle of the upload ends it with a failure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <thread>

#include "devices/CQuorantMouseDevice.h"
#include "devices/CShootControlUI.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

using devices::CQuorantMouseDevice;
using devices::CShootControlUI;
using devices::RecoilBullet;

// Gives the mouse page and the recoil editor to the builder by case-insensitive tag; any other tag
// gets nullptr.
class PageTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantMouseDevice"), Qt::CaseInsensitive) == 0)
      return new CQuorantMouseDevice(parent);
    if (tag.compare(QLatin1String("ShootControl"), Qt::CaseInsensitive) == 0) return new CShootControlUI(parent);
    return nullptr;
  }
};

class RecoilEditor : public ::testing::Test {
 protected:
  // Loads the skin resources first, because the editor's texts come from the resource manager. It
  // then builds the page on the emulated wired mouse and opens the link in mode 1 with a sleeper
  // that returns at once. Finally it records how many commands have already run on the guarded
  // thread and makes this thread the guarded one, so TearDown can tell whether the test ran any
  // command here.
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    emulator = emu::Emulator::Create();
    emulator->Plug(kPort);
    platform::hid::SetBackend(emulator->MakeBackend());
    PageTags tags;
    ui::DialogBuilder builder(&tags);
    QString why;
    page.reset(qobject_cast<CQuorantMouseDevice*>(builder.Create("XML\\DeviceXml\\mousedevice.xml", nullptr, &why)));
    ASSERT_NE(page, nullptr) << why.toStdString();
    page->SetKindText("mouse");
    page->SetKindNumber(1);
    page->BuildPage();
    editor = page->GetShootEditor();
    ASSERT_NE(editor, nullptr);
    CommandLink& link = page->GetCommandLink();
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(kPort, emu::CollectionRole::Command), true, true, true, false));
    link.SetMode(1);
    link.SetSleeper([](int) {});
    link.SetOpened(true);
    uiCommandsBefore = CommandLink::GuardedThreadCommands();
    CommandLink::SetGuardedThread(std::this_thread::get_id());
  }
  void TearDown() override {
    // Nothing of the upload ran on the UI thread.
    EXPECT_EQ(CommandLink::GuardedThreadCommands(), uiCommandsBefore);
    CommandLink::SetGuardedThread({});
    page.reset();
    platform::hid::SetBackend(nullptr);
  }
  // These look controls up by object name and return nullptr for an unknown name; Type uses the
  // edit without checking it.
  QLineEdit* Edit(const char* name) { return page->findChild<QLineEdit*>(name); }
  QAbstractButton* Button(const char* name) { return page->findChild<QAbstractButton*>(name); }
  void Type(const char* name, const QString& text) { Edit(name)->setText(text); }
  // Uploads and waits; the result the completion got.
  int Upload() {
    // 99 stands for "no completion yet"; it is also what Upload returns if 15 seconds pass without
    // the completion running.
    int result = 99;
    page->UploadRecoil(editor->Guns(), [&result](int r) { result = r; });
    QElapsedTimer t;
    t.start();
    while (result == 99 && t.elapsed() < 15000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return result;
  }
  // Counts the reports received on the port whose byte 3 equals code. In the tests below, 0x17
  // counts the image's data reports, 53 of them for a full upload.
  int ReportsOf(uint8_t code) const {
    int n = 0;
    for (const auto& r : emulator->ReceivedReports(kPort)) n += r[3] == code;
    return n;
  }

  static constexpr emu::Port kPort = emu::Port::MouseCable;
  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<CQuorantMouseDevice> page;
  CShootControlUI* editor = nullptr;
  int uiCommandsBefore = 0;
};

TEST_F(RecoilEditor, TheGunFilesAreMadeFromTheDefaultsAndBulletOneOfGunOneIsShown) {
  // After BuildPage, all four gun files exist, and gun 0 and bullet 0 are selected; the index
  // label is one-based, so bullet 0 shows "1".
  for (int g = 0; g < 4; ++g) EXPECT_TRUE(QFile::exists(editor->Files().Path(g))) << g;
  EXPECT_EQ(editor->CurrentGun(), 0);
  EXPECT_EQ(editor->CurrentBullet(), 0);
  EXPECT_TRUE(Button("shoot_gun_op_0")->isChecked());
  EXPECT_TRUE(Button("bullet_op_0")->isChecked());
  EXPECT_EQ(page->findChild<QLabel*>("bullet_select_index")->text(), "1");
  const RecoilBullet b = editor->Files().Default(0).Bullet(0);
  EXPECT_EQ(Edit("bullet_y_eidt")->text().toInt(), b.yDistance);
  EXPECT_EQ(Edit("bullet_delay_eidt")->text().toInt(), b.delay);
}

// PreviousBullet at bullet 0 and NextBullet at bullet 29 leave the index where it is. SelectGun(9)
// lands on 3, the last of the four guns.
TEST_F(RecoilEditor, BulletNavigationStopsAtBothEnds) {
  editor->PreviousBullet();
  EXPECT_EQ(editor->CurrentBullet(), 0);
  editor->SelectBullet(29);
  editor->NextBullet();
  EXPECT_EQ(editor->CurrentBullet(), 29);
  EXPECT_TRUE(Button("bullet_op_29")->isChecked());
  EXPECT_FALSE(Button("bullet_op_0")->isChecked());
  EXPECT_EQ(page->findChild<QLabel*>("bullet_select_index")->text(), "30");
  editor->SelectGun(9);
  EXPECT_EQ(editor->CurrentGun(), 3);
}

// Storing clamps X 300 to 255 and delay 70000 to 65535, both in the file and in the edits. The
// checked X box shows the left text, and the file's bullet becomes {true, 255, false, 17, 65535}.
TEST_F(RecoilEditor, AStoredBulletIsClampedShownClampedAndAToggleWithoutStoreIsLost) {
  editor->SelectGun(1);
  editor->SelectBullet(4);
  Button("bullet_x_check")->setChecked(true);
  Button("bullet_y_check")->setChecked(false);
  Type("bullet_x_eidt", "300");
  Type("bullet_y_eidt", "17");
  Type("bullet_delay_eidt", "70000");
  ASSERT_EQ(editor->StoreBullet(), CShootControlUI::Result::Done);
  EXPECT_EQ(Edit("bullet_x_eidt")->text(), "255");
  EXPECT_EQ(Edit("bullet_delay_eidt")->text(), "65535");
  EXPECT_EQ(Button("bullet_x_check")->text(), ui::ResourceManager::Instance().GetText("mouse_move_to_left_text"));
  EXPECT_EQ(editor->Files().Load(1).Bullet(4), (RecoilBullet{true, 255, false, 17, 65535}));
  // A toggle alone is not stored: another bullet and back shows the file's direction.
  Button("bullet_x_check")->setChecked(false);
  editor->NextBullet();
  editor->PreviousBullet();
  EXPECT_TRUE(Button("bullet_x_check")->isChecked());
  // Gun 0 did not change.
  EXPECT_EQ(editor->Files().Load(0), editor->Files().Default(0));
}

// The button texts are read while lan_cn is loaded and must equal that language's left and down
// texts. Checking afterwards that lan_en's left text differs keeps the comparison from passing
// trivially.
TEST_F(RecoilEditor, ALanguageSwitchKeepsTheDirectionEachCheckShows) {
  Button("bullet_x_check")->setChecked(true);
  Button("bullet_y_check")->setChecked(false);
  editor->ShowDirectionTexts();
  auto& rm = ui::ResourceManager::Instance();
  ASSERT_TRUE(rm.LoadLanguage("lan_cn.xml"));
  rm.ReloadText();
  const QString left = rm.GetText("mouse_move_to_left_text");
  const QString down = rm.GetText("mouse_move_to_down_text");
  const QString x = Button("bullet_x_check")->text(), y = Button("bullet_y_check")->text();
  ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
  rm.ReloadText();
  EXPECT_NE(left, rm.GetText("mouse_move_to_left_text"));
  EXPECT_EQ(x, left);
  EXPECT_EQ(y, down);
}

// After a NotParsed import, gun 2's file and the Y edit shown for bullet 3 must both be unchanged.
TEST_F(RecoilEditor, AGarbageImportLeavesTheGunAndTheEditsAsTheyWere) {
  editor->SelectGun(2);
  editor->SelectBullet(3);
  const auto before = editor->Files().Load(2);
  const QString shown = Edit("bullet_y_eidt")->text();
  const QString path = data.filePath("garbage.Shoot");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"Events\": [1, 2, 3]}");
  f.close();
  EXPECT_EQ(editor->Import(path), CShootControlUI::Result::NotParsed);
  EXPECT_EQ(editor->Files().Load(2), before);
  EXPECT_EQ(Edit("bullet_y_eidt")->text(), shown);
}

// Puts a known value near the end of the image, in gun 3's bullet 29 (Y 77, delay 0x1234). Its
// place works out as 24 + 3·724 + 4 + 177·4 = 2908, where the delay lies little-endian as 0x34,
// 0x12 and the distance sits at 2911.
TEST_F(RecoilEditor, TheUploadPutsTheImageOfTheFourGunsIntoTheRecoilMemory) {
  editor->SelectGun(3);
  editor->SelectBullet(29);
  Type("bullet_y_eidt", "77");
  Type("bullet_delay_eidt", "4660");  // 0x1234
  ASSERT_EQ(editor->StoreBullet(), CShootControlUI::Result::Done);
  const std::vector<uint8_t> image = devices::RecoilImage::Build(editor->Guns());
  ASSERT_EQ(image.size(), 2920u);
  emulator->ClearReceived();
  EXPECT_EQ(Upload(), CommandLink::kSuccess);
  EXPECT_EQ(ReportsOf(0x17), 53);
  const auto recoil = emulator->Memory(emu::Device::Mouse, "recoil");
  ASSERT_GE(recoil.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), recoil.begin()));
  // Gun 3's last bullet, Y move: its place in the image is the last record's element 29·6+3.
  const size_t at = 24 + 3 * 724 + 4 + (29 * 6 + 3) * 4;
  EXPECT_EQ(recoil[at], 0x34);
  EXPECT_EQ(recoil[at + 1], 0x12);
  EXPECT_EQ(recoil[at + 3], 77);
  // Bracketed by begin and end, with the information block read first.
  const auto sent = emulator->ReceivedReports(kPort);
  // 56 reports are the 53 data reports plus the information read, begin and end.
  ASSERT_GE(sent.size(), 56u);
  EXPECT_EQ(sent.front()[3], 0x03);
  EXPECT_EQ(sent[1][3], 0x01);
  EXPECT_EQ(sent.back()[3], 0x02);
}

TEST_F(RecoilEditor, AnUnplugDuringTheUploadIsReportedAsAFailure) {
  // A 15 ms latency slows each report, so the unplug after the fifth data report lands mid-upload.
  // The result must then be neither the sentinel nor success, with fewer than 53 data reports
  // sent.
  emulator->SetLatency(kPort, 15);
  int result = 99;
  page->UploadRecoil(editor->Guns(), [&result](int r) { result = r; });
  QElapsedTimer t;
  t.start();
  while (ReportsOf(0x17) < 5 && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 2);
  ASSERT_GE(ReportsOf(0x17), 5);
  emulator->Unplug(kPort);
  while (result == 99 && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_NE(result, 99);
  EXPECT_NE(result, CommandLink::kSuccess);
  EXPECT_LT(ReportsOf(0x17), 53);
}

TEST_F(RecoilEditor, WithTheLinkClosedNothingIsSentAndTheUploadFails) {
  // With the link closed, the upload completes with kNoAnswer and the emulator receives no report
  // at all.
  page->GetCommandLink().SetOpened(false);
  emulator->ClearReceived();
  EXPECT_EQ(Upload(), CommandLink::kNoAnswer);
  EXPECT_TRUE(emulator->ReceivedReports(kPort).empty());
}

}  // namespace

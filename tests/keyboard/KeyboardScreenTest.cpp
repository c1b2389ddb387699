// The keyboard's screen upload on the emulated keyboard: what lands in the
// screen memory and the configuration record, the checks before an upload,
// and an unplug in the middle of one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include "KeyMapTestSupport.h"
#include "emu/Emulator.h"
#include "keyboard/screen/ScreenImage.h"
#include "keyboard/screen/ScreenTab.h"
#include "platform/hid/HidBackend.h"

namespace {

using K = keyboard::CQuorantKeyboardDevice;

// Each test drives a full keyboard page on the emulator. Saved data goes to a temporary folder,
// the page is connected over the cable, and Settle waits for the connect commands before the
// screen frames load.
class KeyboardScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    kbtest::UseSkin();
    ASSERT_TRUE(data.isValid());
    // XDG_DATA_HOME points at the temporary folder, so the frame files the page saves land inside
    // it, where the tests look for them.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    platform::hid::SetBackend(emulator->MakeBackend());
    page = kbtest::BuildKeyboardPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(kbtest::OpenOnCable(*page, *emulator));
    page->Connect();
    // Frames are loaded only after the connect commands finish.
    Settle();
    page->Screen()->LoadFrames();
  }
  void TearDown() override {
    // The page is destroyed while the emulator backend is still installed.
    page.reset();
    platform::hid::SetBackend(nullptr);
  }
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!page->Commands().IsIdle() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(page->Commands().IsIdle());
  }
  keyboard::ScreenFrameList& List() { return page->Screen()->List(); }
  void SetInterval(const QString& text) {
    auto* edit = page->findChild<QLineEdit*>("frame_interval_time_edit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
  }
  // Starts an upload of all frames or only the current one, and checks that the page reports it
  // running. It then settles and checks that the upload has ended. It returns the result recorded
  // in the shared state; a completed upload gives 1 in these tests.
  int Upload(bool all) {
    // This state is shared with the page. The upload sets `finished` and `result` in it, and a
    // test may set `cancel`.
    auto state = std::make_shared<keyboard::ScreenUpload>();
    EXPECT_EQ(page->StartScreenUpload(all, false, 0, state), 0);
    EXPECT_TRUE(page->IsScreenUploading());
    Settle();
    EXPECT_TRUE(state->finished);
    EXPECT_FALSE(page->IsScreenUploading());
    return state->result;
  }

  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<K> page;
};

// One frame is already present after loading, and two more are added, so three frames are
// uploaded.
TEST_F(KeyboardScreen, AllFramesLandInTheirSlotsWithCountAndInterval) {
  ASSERT_TRUE(page->Screen()->IsAvailable());
  ASSERT_EQ(page->Screen()->AddFrame(), 0);
  ASSERT_EQ(page->Screen()->AddFrame(), 0);
  List().At(0).SetPixel(0, 0, 0xFFFFFF);
  List().At(1).SetPixel(1, 0, 0xFF0000);
  List().At(2).SetPixel(239, 134, 0x0000FF);
  SetInterval("30");
  EXPECT_EQ(Upload(true), 1);
  const auto screen = emulator->Memory(emu::Device::Keyboard, "screen");
  const auto image = keyboard::ScreenImage::Build(List().Frames());
  ASSERT_GE(screen.size(), image.size());
  // Screen memory must begin with exactly the bytes ScreenImage::Build makes from the frame list.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), screen.begin()));
  EXPECT_EQ(screen[65536 + 2], 0xF8);
  const auto config = emulator->Memory(emu::Device::Keyboard, "config");
  // Config byte 34 holds the frame count.
  EXPECT_EQ(config[34], 3);
  // The interval is a 16-bit little-endian value in config bytes 43 and 44.
  EXPECT_EQ(config[43] | config[44] << 8, 60);  // 30 is sent as 60
  // The upload saved the frames.
  EXPECT_TRUE(QFile::exists(data.path() + "/Corvane ZN40-LX MECHANICAL GAMING KEYBOARD/keyboard/ScreenFamres/2.bmp"));
}

// Only the current frame is uploaded. It goes to the first slot, and the count becomes 1.
TEST_F(KeyboardScreen, CurrentFrameGoesToTheFirstSlotWithCountOne) {
  page->Screen()->AddFrame();
  List().Current().SetPixel(0, 0, 0x00FF00);
  SetInterval("");
  EXPECT_EQ(Upload(false), 1);
  const auto screen = emulator->Memory(emu::Device::Keyboard, "screen");
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen[0], 0x07);
  EXPECT_EQ(screen[1], 0xE0);
  const auto config = emulator->Memory(emu::Device::Keyboard, "config");
  EXPECT_EQ(config[34], 1);
  // Empty interval text stores 100.
  EXPECT_EQ(config[43] | config[44] << 8, 100);
}

// With 51 frames, uploading all of them returns kScreenAskLongWait unless the second argument is
// true. Uploading only the current frame never asks. Upload mode 0 caps the list, so a further
// AddFrame returns kAtLimit.
TEST_F(KeyboardScreen, OverFiftyFramesAsksFirstAndTheFewFramesModeCaps) {
  while (List().Count() < 51) ASSERT_EQ(page->Screen()->AddFrame(), 0);
  EXPECT_EQ(page->CheckScreenUpload(true, false), K::kScreenAskLongWait);
  EXPECT_EQ(page->CheckScreenUpload(true, true), 0);
  EXPECT_EQ(page->CheckScreenUpload(false, false), 0);  // the current frame alone
  page->Screen()->SetUploadMode(0);
  EXPECT_EQ(page->Screen()->AddFrame(), keyboard::ScreenFrameList::kAtLimit);
}

TEST_F(KeyboardScreen, UnplugDuringAnUploadEndsItWithAFailureAndKeepsTheFrames) {
  while (List().Count() < 40) ASSERT_EQ(page->Screen()->AddFrame(), 0);
  List().At(39).SetPixel(5, 5, 0x123456);
  auto state = std::make_shared<keyboard::ScreenUpload>();
  ASSERT_EQ(page->StartScreenUpload(true, false, 0, state), 0);
  // A second check while an upload runs returns kScreenUploadBusy.
  EXPECT_EQ(page->CheckScreenUpload(true, false), K::kScreenUploadBusy);
  // The cable is pulled mid-upload. The upload must end as failed, clear the uploading flag, and
  // leave all 40 frames and their pixels in the list.
  emulator->Unplug(emu::Port::KeyboardCable);
  Settle();
  EXPECT_TRUE(state->finished);
  EXPECT_EQ(state->result, K::kScreenUploadFailed);
  EXPECT_FALSE(page->IsScreenUploading());
  EXPECT_EQ(List().Count(), 40);
  EXPECT_EQ(List().Frames()[39].Colour(5, 5), 0x123456u);
}

// With cancel set before the start, the upload fails before writing any slot. Screen memory stays
// empty or keeps a zero first byte.
TEST_F(KeyboardScreen, CancelStopsAtTheNextSlot) {
  while (List().Count() < 10) ASSERT_EQ(page->Screen()->AddFrame(), 0);
  auto state = std::make_shared<keyboard::ScreenUpload>();
  state->cancel = true;
  ASSERT_EQ(page->StartScreenUpload(true, false, 0, state), 0);
  Settle();
  EXPECT_TRUE(state->finished);
  EXPECT_EQ(state->result, K::kScreenUploadFailed);
  EXPECT_TRUE(emulator->Memory(emu::Device::Keyboard, "screen").empty() ||
              emulator->Memory(emu::Device::Keyboard, "screen")[0] == 0);
}

}  // namespace

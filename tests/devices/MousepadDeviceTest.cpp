// The mousepad device object on the emulated mousepad: its light thread's
// frames on the page's LED views, and the settings block that a light change
// writes with the effect codes of the shipped effect list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "device/CommandLink.h"
#include "devices/CQuorantMousePadDevice.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"
#include "ui/DialogBuilder.h"

using devices::CQuorantMousePadDevice;

namespace {

// Maps the page description's tags to widgets, comparing case-insensitively: the device tag
// becomes the page under test, a key-button tag becomes a plain push button marked with the
// DeviceKeyButton class property, and any other tag gets nullptr.
class PadTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantMousePadDevice"), Qt::CaseInsensitive) == 0)
      return new CQuorantMousePadDevice(parent);
    if (tag.compare(QLatin1String("DeviceKeyButton"), Qt::CaseInsensitive) == 0) {
      auto* b = new QPushButton(parent);
      b->setProperty("class", QStringLiteral("DeviceKeyButton"));
      return b;
    }
    return nullptr;
  }
};

// Builds a light setting with the fixed colour 10, 20, 30, level 4 and no multicolour, so the
// tests can look for those values on the LED views and in the settings block; effect and speed are
// narrowed to one byte each.
device::LightInfo Light(int effect, int speed = 1) {
  device::LightInfo i;
  i.SelectItem = static_cast<uint8_t>(effect);
  i.Light = 4;
  i.Speed = static_cast<uint8_t>(speed);
  i.MultiColor = 0;
  i.Red = 10;
  i.Green = 20;
  i.Blue = 30;
  return i;
}

class MousepadDevice : public ::testing::Test {
 protected:
  // Points XDG_DATA_HOME at the temporary directory, plugs the emulated mousepad and routes HID
  // through the emulator before the page is built, then loads profile 1. If the root is not a
  // mousepad page, the qobject_cast gives null and the assertion prints the builder's reason.
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::Mousepad);
    platform::hid::SetBackend(emulator->MakeBackend());
    PadTags tags;
    ui::DialogBuilder builder(&tags);
    QString why;
    QWidget* root = builder.Create("XML\\DeviceXml\\mousepaddevice.xml", nullptr, &why);
    page.reset(qobject_cast<CQuorantMousePadDevice*>(root));
    ASSERT_NE(page, nullptr) << why.toStdString();
    page->SetLedCount(CQuorantMousePadDevice::kLeds);
    page->SetKindText("MousePad");
    page->SetKindNumber(2);
    page->SetActiveProfileId("p1");
    page->BuildPage();
    page->LoadProfileIntoPage(1);
  }
  // Stops the light thread before the link is closed and the page is destroyed, and clears the HID
  // backend last, so no later test reaches this emulator.
  void TearDown() override {
    if (page) {
      page->Lighting().Stop();
      CommandLink& link = page->GetCommandLink();
      link.SetOpened(false);
      link.CableChannel().Close();
    }
    page.reset();
    platform::hid::SetBackend(nullptr);
  }
  // Opens the emulated mousepad's command collection and installs a sleeper that returns at once,
  // so the link's waits take no time; the link is marked opened only after that.
  void Open() {
    CommandLink& link = page->GetCommandLink();
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::Mousepad, emu::CollectionRole::Command), true,
                                         true, true, false));
    link.SetSleeper([](int) {});
    link.SetOpened(true);
  }
  // Pumps the Qt event loop in 5 ms slices until the page's command queue is idle, and fails the
  // assertion if 10 seconds pass first.
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!page->Commands().IsIdle() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(page->Commands().IsIdle());
  }
  // Reads the 21 bytes at profile × 64 in the emulated config memory, so profile 0 gives bytes
  // 0..20 and profile 1 gives bytes 64..84; an empty vector means the memory is shorter than that.
  std::vector<uint8_t> BlockOf(int profile) const {
    const auto config = emulator->Memory(emu::Device::Mousepad, "config");
    const size_t at = static_cast<size_t>(profile) * 64;
    if (config.size() < at + 21) return {};
    return {config.begin() + static_cast<long>(at), config.begin() + static_cast<long>(at) + 21};
  }

  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<CQuorantMousePadDevice> page;
};

TEST_F(MousepadDevice, TheLightThreadsFramesShowOnTheLedViews) {
  page->SetLightEffect(Light(3, 5));
  // Drives the light thread by hand instead of waiting for it; ShowLedFrame then copies its frame
  // onto the LED views.
  page->Lighting().Step(2000, 2000);
  page->ShowLedFrame();
  const device::LedColorList& leds = page->GetLedColors();
  ASSERT_EQ(leds.size(), 15u);
  // Static at brightness level 4 (201), on every LED of the pad.
  EXPECT_EQ(leds[0], (device::LedColor{10, 20, 30, 201}));
  EXPECT_EQ(leds[14], (device::LedColor{10, 20, 30, 201}));
  // The last view, light_14, also carries the frame's brightness as its ledbrightness property.
  const QWidget* view = page->findChild<QWidget*>(QStringLiteral("light_14"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->property("ledbrightness").toInt(), 201);
}

TEST_F(MousepadDevice, WhileSynchronisedTheCommonEffectKeepsTheList) {
  page->SetLightEffect(Light(3, 5));
  page->Lighting().Step(2000, 2000);
  // While the link is synchronised, an entry written with SetLedEntry wins over the effect's
  // frame; once synchronisation is off, the next frame brings the static colour back.
  page->GetCommandLink().SetSynchronised(true);
  page->SetLedEntry(0, device::PackLedEntry({1, 2, 3, 4}));
  page->ShowLedFrame();
  EXPECT_EQ(page->GetLedColors()[0], (device::LedColor{1, 2, 3, 4}));
  page->GetCommandLink().SetSynchronised(false);
  page->ShowLedFrame();
  EXPECT_EQ(page->GetLedColors()[0], (device::LedColor{10, 20, 30, 201}));
}

struct CodeCase {
  int effect;
  uint8_t code;
};

class MousepadBlockCodes : public MousepadDevice, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(MousepadBlockCodes, ALightChangeWritesTheEffectsCodeIntoTheActiveProfilesBlock) {
  Open();
  page->Connect();
  Settle();
  // before is the emulator's block after connecting. After the upload, byte 1 must hold the
  // effect's code, byte 2 the level 4, and bytes 6 and 8 Light's red 10 and blue 30.
  const std::vector<uint8_t> before = BlockOf(0);
  ASSERT_EQ(before.size(), 21u);
  page->SetLightEffect(Light(GetParam().effect));
  page->UploadSettings(0, 0);
  Settle();
  const std::vector<uint8_t> after = BlockOf(0);
  ASSERT_EQ(after.size(), 21u);
  EXPECT_EQ(after[1], GetParam().code);
  EXPECT_EQ(after[2], 4);
  EXPECT_EQ(after[3], 5 - 1);
  EXPECT_EQ(after[6], 10);
  EXPECT_EQ(after[8], 30);
  // The bytes the program does not interpret travel back as read.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[4], before[4]);
  for (size_t i = 9; i < 21; ++i) EXPECT_EQ(after[i], before[i]) << "byte " << i;
}

// The shipped list gives the mousepad codes 1..9 in effect order; an index above 8 goes as effect 0's.
INSTANTIATE_TEST_SUITE_P(Codes, MousepadBlockCodes,
                         ::testing::Values(CodeCase{0, 1}, CodeCase{5, 6}, CodeCase{6, 7}, CodeCase{7, 8},
                                           CodeCase{8, 9}, CodeCase{11, 1}));

TEST_F(MousepadDevice, WithoutAnEffectTableNothingIsWritten) {
  Open();
  page->Connect();
  Settle();
  // With an empty effect code list, UploadSettings must leave profile 0's block exactly as it was.
  page->SetEffectCodes({});
  const std::vector<uint8_t> before = BlockOf(0);
  page->SetLightEffect(Light(6));
  page->UploadSettings(0, 0);
  Settle();
  EXPECT_EQ(BlockOf(0), before);
}

}  // namespace

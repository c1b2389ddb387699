// The device list item: images by type, selection and its tab binding, the
// connect, keep-alive and link-watch timers against the emulated receiver,
// the reload request of the notification reader; and the power display.
#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DeviceTestSupport.h"
#include "device/InterfaceTable.h"
#include "ui/PaintManager.h"

namespace {

using device::CDeviceOptionUI;
using device::CMpDevicePowerUI;

// Layout files handed to devtest::Build; the backslashes are literal path separators.
constexpr const char kItemLayout[] = "XML\\CustomControlXML\\DeviceOption.xml";
constexpr const char kPowerLayout[] = "XML\\CustomControlXML\\MpDevicePower.xml";

struct LookCase {
  int type;
  int variant;
  // Also the prefix of the expected text id, as in "kb" and "kb_device_name_text".
  const char* image;  // common part of the two image names
  const char* textId;
};

class ItemLooks : public ::testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override { devtest::UseSkin(); }
};

// Both image names are "common/device_ico/<image>_device_" plus "normal.png" or "selected.png".
// The test checks the getters, the option's normalimage property, the name label's textid and that
// the option has an icon.
TEST_P(ItemLooks, TypeAndVariantChooseImagesAndName) {
  const LookCase& c = GetParam();
  auto item = devtest::Build<CDeviceOptionUI>(kItemLayout);
  ASSERT_TRUE(item);
  item->SetTypeAndVariant(c.type, c.variant);
  const QString base = QString("common/device_ico/%1_device_").arg(c.image);
  EXPECT_EQ(item->GetNormalImage(), base + "normal.png");
  EXPECT_EQ(item->GetSelectedImage(), base + "selected.png");
  EXPECT_EQ(item->GetOption()->property("normalimage").toString(), base + "normal.png");
  EXPECT_EQ(item->GetNameLabel()->property("textid").toString(), c.textId);
  EXPECT_FALSE(item->GetOption()->icon().isNull());
}

// Type 3 picks soft_mp for variant 1 and hard_mp for variant 0. Types 4 and 7 share hd. Types 9
// and 0 fall back to "unknow".
INSTANTIATE_TEST_SUITE_P(Table, ItemLooks,
                         ::testing::Values(LookCase{1, 0, "kb", "kb_device_name_text"},
                                           LookCase{2, 5, "ms", "ms_device_name_text"},
                                           LookCase{3, 1, "soft_mp", "soft_mp_device_name_text"},
                                           LookCase{3, 0, "hard_mp", "hard_mp_device_name_text"},
                                           LookCase{4, 0, "hd", "hd_device_name_text"},
                                           LookCase{7, 0, "hd", "hd_device_name_text"},
                                           LookCase{5, 0, "hub", "hub_device_name_text"},
                                           LookCase{9, 0, "unknow", "unknow_device_name_text"},
                                           LookCase{0, 0, "unknow", "unknow_device_name_text"}),
                         [](const auto& info) {
                           return "type" + std::to_string(info.param.type) + "_variant" +
                                  std::to_string(info.param.variant);
                         });

// Variant 2 after variant 1 keeps the soft_mp images and text id rather than switching to hard_mp.
TEST_F(ItemLooks, AMousepadOfAnotherVariantKeepsItsImages) {
  auto item = devtest::Build<CDeviceOptionUI>(kItemLayout);
  ASSERT_TRUE(item);
  item->SetTypeAndVariant(3, 1);
  item->SetTypeAndVariant(3, 2);
  EXPECT_EQ(item->GetNormalImage(), "common/device_ico/soft_mp_device_normal.png");
  EXPECT_EQ(item->GetOption()->property("selectedimage").toString(), "common/device_ico/soft_mp_device_selected.png");
  EXPECT_EQ(item->GetNameTextId(), "soft_mp_device_name_text");
}

// Two items in different containers of one window, bound to the page switch.
class ItemSelection : public ::testing::Test, public ui::NotifyListener {
 protected:
  // Each item sits in its own holder, so exclusivity is tested across containers. The fixture
  // registers itself with the window's PaintManager to receive notifications.
  void SetUp() override {
    devtest::UseSkin();
    pm = new ui::PaintManager(&window);
    auto* box = new QVBoxLayout(&window);
    pages = new QStackedWidget(&window);
    pages->setObjectName("device_switch");
    for (int i = 0; i < 3; ++i) pages->addWidget(new QWidget);
    box->addWidget(pages);
    for (int i = 0; i < 2; ++i) {
      auto* holder = new QWidget(&window);
      new QVBoxLayout(holder);
      box->addWidget(holder);
      items[i] = devtest::Build<CDeviceOptionUI>(kItemLayout, holder).release();
      ASSERT_NE(items[i], nullptr);
      holder->layout()->addWidget(items[i]);
      // Item i is bound to page i+1 of "device_switch", so page 0 is never used and each switch is
      // visible as 1 or 2.
      items[i]->BindTab("device_switch", i + 1, "device_power_switch", i);
    }
    pm->AddNotifier(this);
  }
  void Notify(ui::Notify& msg) override {
    // Records the page shown at the moment the notification is raised, so the test can check the
    // switch happens first.
    if (msg.type == "selectchanged") notices.push_back({msg.sender.data(), pages->currentIndex()});
  }
  QWidget window;
  ui::PaintManager* pm = nullptr;
  QStackedWidget* pages = nullptr;
  CDeviceOptionUI* items[2] = {};
  std::vector<std::pair<QWidget*, int>> notices;  // sender, page shown when it was raised
};

// A click on item 1 shows page 2 and raises exactly one notification, whose sender is the option
// button and whose recorded page is already 2. A click on item 0 then shows page 1 and clears item
// 1.
TEST_F(ItemSelection, ClickingAnOptionShowsItsPageThenReportsOnce) {
  items[1]->GetOption()->click();
  EXPECT_EQ(pages->currentIndex(), 2);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, items[1]->GetOption());
  EXPECT_EQ(notices[0].second, 2) << "the page is switched before the notification";
  EXPECT_TRUE(items[1]->IsSelected());

  items[0]->GetOption()->click();
  EXPECT_EQ(pages->currentIndex(), 1);
  EXPECT_TRUE(items[0]->IsSelected());
  EXPECT_FALSE(items[1]->IsSelected()) << "options of one group are exclusive across containers";
  EXPECT_EQ(notices.size(), 2u);
}

// SetSelected switches pages and clears the other item just like a click, but raises no
// "selectchanged". SetSelected(false) only clears the item.
TEST_F(ItemSelection, SetSelectedSwitchesWithoutNotifications) {
  items[1]->SetSelected(true);
  EXPECT_EQ(pages->currentIndex(), 2);
  items[0]->SetSelected(true);
  EXPECT_EQ(pages->currentIndex(), 1);
  EXPECT_FALSE(items[1]->IsSelected());
  items[0]->SetSelected(false);
  EXPECT_FALSE(items[0]->IsSelected());
  EXPECT_TRUE(notices.empty());
}

// IsItemVisible follows SetVisible and show on the item, and stays true even though the window is
// never shown.
TEST_F(ItemSelection, VisibleFlagFollowsSetVisibleNotTheWindow) {
  EXPECT_TRUE(items[0]->IsItemVisible());  // the window itself is never shown here
  items[0]->SetVisible(false);
  EXPECT_FALSE(items[0]->IsItemVisible());
  items[0]->show();
  EXPECT_TRUE(items[0]->IsItemVisible());
}

// The item driving a keyboard through its receiver.
class ItemTimers : public ::testing::Test {
 protected:
  // The no-op sleeper removes the command link's waits from these tests. Received codes are
  // cleared at the end, so each test sees only what its timers send.
  void SetUp() override {
    devtest::UseSkin();
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    emulator->Plug(emu::Port::KeyboardReceiver);
    platform::hid::SetBackend(emulator->MakeBackend());
    dev = std::make_unique<devtest::TestDevice>();
    dev->AttachIdentity(device::InterfaceTable()[0]);
    dev->SetWirelessCapable(true);
    CommandLink& link = dev->GetCommandLink();
    link.SetSleeper([](int) {});
    ASSERT_TRUE(link.ReceiverChannel().Open(
        emulator->PathOf(emu::Port::KeyboardReceiver, emu::CollectionRole::Command), true, true, true, false));
    link.SetMode(2);
    link.SetOpened(true);
    dev->SetReceiver(true);
    item = devtest::Build<CDeviceOptionUI>(kItemLayout);
    ASSERT_TRUE(item);
    item->SetDevice(dev.get());
    emulator->ClearReceived();
  }
  void TearDown() override {
    // The item is destroyed first because it was given a raw pointer to the device, and the
    // backend is reset last.
    item.reset();
    dev.reset();
    platform::hid::SetBackend(nullptr);
  }
  // Codes the emulator logged on the receiver port.
  std::vector<int> ReceiverCodes() const { return devtest::Codes(*emulator, emu::Port::KeyboardReceiver); }
  // Fires a timer and lets the device's worker answer it.
  void Fire(int id) {
    // Calls the timer handler directly, so the test does not wait out the real interval.
    item->OnTimer(id);
    ASSERT_TRUE(devtest::WaitFor([this] { return dev->Commands().IsIdle(); }));
  }

  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<devtest::TestDevice> dev;
  std::unique_ptr<CDeviceOptionUI> item;
};

// StartConnect arms the connect timer at 500 ms. Firing it sends only the link check (0xAA) and
// connects once. It then arms keep-alive at 50 ms, frame at 5, status at 50 and link watch at
// 2000, and stops the connect timer.
TEST_F(ItemTimers, ConnectOnALinkedReceiverArmsKeepAliveFrameStatusAndWatch) {
  item->StartConnect();
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerConnect), 500);
  Fire(CDeviceOptionUI::kTimerConnect);
  EXPECT_EQ(dev->connects, 1);
  EXPECT_TRUE(item->IsItemVisible());
  EXPECT_EQ(ReceiverCodes(), std::vector<int>{0xAA}) << "only the link check so far";
  const std::pair<int, int> armed[] = {{CDeviceOptionUI::kTimerKeepAlive, 50},
                                       {CDeviceOptionUI::kTimerFrame, 5},
                                       {CDeviceOptionUI::kTimerStatus, 50},
                                       {CDeviceOptionUI::kTimerLinkWatch, 2000}};
  for (auto [id, ms] : armed) {
    EXPECT_TRUE(item->IsTimerActive(id)) << id;
    EXPECT_EQ(item->TimerInterval(id), ms) << id;
  }
  EXPECT_FALSE(item->IsTimerActive(CDeviceOptionUI::kTimerConnect));
}

// The first keep-alive runs 50 ms after a restart and sends 0x01 then 0x02. The timer then stays
// active but rearmed at 150000 ms, which is 2.5 minutes.
TEST_F(ItemTimers, KeepAliveSendsTheBracketThenWaitsTwoAndAHalfMinutes) {
  item->RestartKeepAlive();
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerKeepAlive), 50);
  ASSERT_TRUE(devtest::WaitFor([&] { return ReceiverCodes().size() >= 2; }));
  EXPECT_EQ(ReceiverCodes(), (std::vector<int>{0x01, 0x02}));
  EXPECT_TRUE(item->IsTimerActive(CDeviceOptionUI::kTimerKeepAlive));
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerKeepAlive), 150000);
}

// While the keyboard is off, each connect attempt hides the item, does not connect, rearms connect
// at 3000 ms and leaves keep-alive off. Once the keyboard is back on, the next attempt shows the
// item, connects once and arms keep-alive at 50 ms.
TEST_F(ItemTimers, AKeyboardSwitchedOffHidesItsItemAndIsRetriedEveryThreeSeconds) {
  emulator->SetWireless(emu::Device::Keyboard, false);
  Fire(CDeviceOptionUI::kTimerConnect);
  EXPECT_FALSE(item->IsItemVisible());
  EXPECT_EQ(dev->connects, 0);
  EXPECT_TRUE(item->IsTimerActive(CDeviceOptionUI::kTimerConnect));
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerConnect), 3000);
  EXPECT_FALSE(item->IsTimerActive(CDeviceOptionUI::kTimerKeepAlive));

  Fire(CDeviceOptionUI::kTimerConnect);  // still off
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerConnect), 3000);
  EXPECT_EQ(dev->connects, 0);

  emulator->SetWireless(emu::Device::Keyboard, true);
  Fire(CDeviceOptionUI::kTimerConnect);
  EXPECT_TRUE(item->IsItemVisible());
  EXPECT_EQ(dev->connects, 1);
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerKeepAlive), 50);
}

// When the keyboard is off, the watch hides the item, rearms at 3000 ms and reads no status. When
// it is on, the watch shows the item, reads status once and keeps running. Once the link is
// closed, the watch stops.
TEST_F(ItemTimers, LinkWatchFollowsTheWirelessDevice) {
  emulator->SetWireless(emu::Device::Keyboard, false);
  Fire(CDeviceOptionUI::kTimerLinkWatch);
  EXPECT_FALSE(item->IsItemVisible());
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerLinkWatch), 3000);
  EXPECT_EQ(dev->statusReads, 0);

  emulator->SetWireless(emu::Device::Keyboard, true);
  Fire(CDeviceOptionUI::kTimerLinkWatch);
  EXPECT_TRUE(item->IsItemVisible());
  EXPECT_EQ(dev->statusReads, 1);
  EXPECT_TRUE(item->IsTimerActive(CDeviceOptionUI::kTimerLinkWatch));

  dev->GetCommandLink().SetOpened(false);
  Fire(CDeviceOptionUI::kTimerLinkWatch);
  EXPECT_FALSE(item->IsTimerActive(CDeviceOptionUI::kTimerLinkWatch)) << "no watch once the link is closed";
}

// The reload notification arrives asynchronously through the consumer reader opened on the cable's
// consumer collection, hence the WaitFor. It is expected to arm the reload timer at 50 ms.
TEST_F(ItemTimers, AReloadRequestFromTheDeviceArmsTheReloadTimer) {
  ASSERT_TRUE(dev->OpenConsumerReader(false, emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Consumer)));
  EXPECT_TRUE(dev->IsConsumerReaderOpen(false));
  ASSERT_TRUE(emulator->Notify(emu::Device::Keyboard, device::CQuorantUSBDevice::kReloadNotification));
  ASSERT_TRUE(devtest::WaitFor([&] { return item->IsTimerActive(CDeviceOptionUI::kTimerReload); }));
  EXPECT_EQ(item->TimerInterval(CDeviceOptionUI::kTimerReload), 50);
  dev->CloseConsumerReader(false);
  EXPECT_FALSE(dev->IsConsumerReaderOpen(false));
}

// The power display.
class PowerDisplay : public ::testing::Test {
 protected:
  // All five named children must exist, since every test below reads at least one of them.
  void SetUp() override {
    devtest::UseSkin();
    power = devtest::Build<CMpDevicePowerUI>(kPowerLayout);
    ASSERT_TRUE(power);
    progress = power->findChild<QProgressBar*>("device_Power_progress");
    value = power->findChild<QLabel*>("device_power_value");
    charge = power->findChild<QWidget*>("device_power_status");
    wireless = power->findChild<QWidget*>("device_wuxian_logo");
    phone = power->findChild<QWidget*>("device_phone_type");
    ASSERT_TRUE(progress && value && charge && wireless && phone);
  }
  // Returns ShowStatus's result, which is false when the display could not update.
  bool Show(std::vector<uint8_t> bytes) { return power->ShowStatus(bytes.data(), bytes.size()); }
  std::unique_ptr<CMpDevicePowerUI> power;
  QProgressBar* progress = nullptr;
  QLabel* value = nullptr;
  QWidget* charge = nullptr;
  QWidget* wireless = nullptr;
  QWidget* phone = nullptr;
};

// Byte 0 is the level, and the bar shows 100 minus it: 100 gives 0 and 37 gives 63. A non-zero
// byte 3 shows the wireless logo. Charge state 0 shows powered.png and 2 shows power.png.
TEST_F(PowerDisplay, FullBatteryEmptiesTheBarAndShowsTheLevel) {
  power->SetOwner(device::kTypeKeyboard, 1);
  ASSERT_TRUE(Show({100, 0, 0, 1, 0, 0}));
  EXPECT_EQ(progress->value(), 0);
  EXPECT_EQ(value->text(), "100%");
  EXPECT_FALSE(wireless->isHidden());
  EXPECT_FALSE(progress->isHidden());
  EXPECT_EQ(charge->property("bkimage").toString(), "power/powered.png");
  ASSERT_TRUE(Show({37, 2, 0, 0, 0, 0}));
  EXPECT_EQ(progress->value(), 63);
  EXPECT_EQ(value->text(), "37%");
  EXPECT_TRUE(wireless->isHidden());
  EXPECT_EQ(charge->property("bkimage").toString(), "power/power.png");
}

// State 1 shows powering.png, and the unknown state 3 leaves that picture in place.
TEST_F(PowerDisplay, UnknownChargeStateKeepsThePicture) {
  power->SetOwner(device::kTypeKeyboard, 1);
  ASSERT_TRUE(Show({50, 1, 0, 0, 0, 0}));
  ASSERT_TRUE(Show({50, 3, 0, 0, 0, 0}));
  EXPECT_EQ(charge->property("bkimage").toString(), "power/powering.png");
}

// A level of 250 is clamped to 100, so the bar is 0 and the text reads "100%". No owner is set
// here.
TEST_F(PowerDisplay, LevelAbove100IsShownFull) {
  ASSERT_TRUE(Show({250, 0, 0, 0, 0, 0}));
  EXPECT_EQ(progress->value(), 0);
  EXPECT_EQ(value->text(), "100%");
}

// Byte 5 is ignored for a keyboard owner. For a mousepad owner, 1, 2, 3 and 7 map to the listed
// text ids, with bkimage "power/<id>.png".
TEST_F(PowerDisplay, PhoneTypeOnlyForAMousepad) {
  power->SetOwner(device::kTypeKeyboard, 1);
  const QString before = phone->property("textid").toString();
  ASSERT_TRUE(Show({80, 0, 0, 0, 0, 1}));
  EXPECT_EQ(phone->property("textid").toString(), before);
  EXPECT_FALSE(phone->property("bkimage").isValid());

  power->SetOwner(device::kTypeMousePad, 2);
  const std::pair<uint8_t, const char*> phones[] = {
      {1, "Phone_type_iphone"}, {2, "Phone_type_samsung"}, {3, "Phone_type_other"}, {7, "Phone_type_no_device"}};
  for (auto [type, id] : phones) {
    ASSERT_TRUE(Show({80, 0, 0, 0, 0, type}));
    EXPECT_EQ(phone->property("textid").toString(), id) << int(type);
    EXPECT_EQ(phone->property("bkimage").toString(), QString("power/%1.png").arg(id));
  }
}

// Without the phone child, ShowStatus returns false and does not show the level 42. It still
// stores the first 64 of 100 bytes, so index 63 holds 9. A later 3-byte status zeroes the rest, so
// index 3, which was 9, reads 0.
TEST_F(PowerDisplay, AMissingChildShowsNothingAndOnlySixtyFourBytesAreKept) {
  delete power->findChild<QWidget*>("device_phone_type");
  std::vector<uint8_t> many(100, 9);
  many[0] = 42;
  EXPECT_FALSE(power->ShowStatus(many.data(), many.size()));
  EXPECT_NE(value->text(), "42%");
  EXPECT_EQ(power->GetStatus()[63], 9);
  many.resize(3);
  power->ShowStatus(many.data(), many.size());
  EXPECT_EQ(power->GetStatus()[3], 0) << "the rest of the buffer is zero";
}

}  // namespace

// The mouse device object and its page on the emulated mouse: connect, the
// DPI stage controls and what reaches the mouse, notifications from the mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <thread>

#include "device/CDeviceOptionUI.h"
#include "devices/CQuorantMouseDevice.h"
#include "devices/MouseLighting.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

using devices::CQuorantMouseDevice;

// Creates the process's single QApplication on the first call. Before that, it points HOME and the
// XDG config and runtime folders at a temporary folder that lives as long as the process, and
// picks the offscreen platform unless one is already set. argc and argv are static because
// QApplication keeps referring to them.
void EnsureApplication() {
  if (QApplication::instance()) return;
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_devices";
  static char* argv[] = {name, nullptr};
  // The application is never deleted; later calls return early because an instance already exists.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Turns the page XML's custom tags into widgets, ignoring case: the device page itself, or a push
// button carrying the DeviceKeyButton class property; any other tag gets nullptr.
class PageTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantMouseDevice"), Qt::CaseInsensitive) == 0)
      return new CQuorantMouseDevice(parent);
    if (tag.compare(QLatin1String("DeviceKeyButton"), Qt::CaseInsensitive) == 0) {
      auto* b = new QPushButton(parent);
      b->setProperty("class", QStringLiteral("DeviceKeyButton"));
      return b;
    }
    return nullptr;
  }
};

// The public using-declaration allows taking &TestMouse::OnDeviceNotification. The resulting
// member pointer belongs to CQuorantMouseDevice, so tests call it on the real page without
// creating a TestMouse.
class TestMouse : public CQuorantMouseDevice {
 public:
  using CQuorantMouseDevice::OnDeviceNotification;
};

// The bool parameter picks the link: true uses the receiver port and link mode 2, false uses the
// cable port and mode 1.
class MouseDevice : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    EnsureApplication();
    // Skin resources are loaded before the builder reads the page XML.
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    receiver = GetParam();
    port = receiver ? emu::Port::MouseReceiver : emu::Port::MouseCable;
    // The emulator is plugged in and installed as the HID backend before the channel opens its
    // command path.
    emulator = emu::Emulator::Create();
    emulator->Plug(port);
    platform::hid::SetBackend(emulator->MakeBackend());
    PageTags tags;
    ui::DialogBuilder builder(&tags);
    QString why;
    QWidget* root = builder.Create("XML\\DeviceXml\\mousedevice.xml", nullptr, &why);
    // qobject_cast gives null for a root of any other type, and the assertion then prints the
    // builder's reason.
    page.reset(qobject_cast<CQuorantMouseDevice*>(root));
    ASSERT_NE(page, nullptr) << why.toStdString();
    page->SetKindText("mouse");
    page->SetKindNumber(1);
    page->BuildPage();
    CommandLink& link = page->GetCommandLink();
    HidDevice& channel = receiver ? link.ReceiverChannel() : link.CableChannel();
    ASSERT_TRUE(channel.Open(emulator->PathOf(port, emu::CollectionRole::Command), true, true, true, false));
    link.SetMode(receiver ? 2 : 1);
    // The sleeper does nothing, so any wait the link asks for returns at once.
    link.SetSleeper([](int) {});
    link.SetOpened(true);
    item = std::make_unique<device::CDeviceOptionUI>();
    item->SetDevice(page.get());
    page->SetListItem(item.get());
    // The guarded thread is set to the test thread last and its command count is noted, so
    // commands issued while building the page are not counted. TearDown expects the count to be
    // unchanged.
    uiCommandsBefore = CommandLink::GuardedThreadCommands();
    CommandLink::SetGuardedThread(std::this_thread::get_id());
  }
  void TearDown() override {
    EXPECT_EQ(CommandLink::GuardedThreadCommands(), uiCommandsBefore);
    // Clears the guard first, then releases the item before the page it was given, and removes the
    // backend last.
    CommandLink::SetGuardedThread({});
    item.reset();
    page.reset();
    platform::hid::SetBackend(nullptr);
  }
  // Pumps Qt events in 5 ms slices until the page's command queue is idle or 10 s pass, then fails
  // the test if it is still busy.
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!page->Commands().IsIdle() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(page->Commands().IsIdle());
  }
  void Connect() {
    page->Connect();
    Settle();
  }
  // Codes the mouse received from report `from` on, as "XX n@o".
  std::vector<std::string> SentSince(size_t from) const {
    std::vector<std::string> out;
    const auto all = emulator->ReceivedReports(port);
    for (size_t i = from; i < all.size(); ++i) {
      char text[32];
      // Byte 3 is the command code in hex, byte 4 is printed in decimal, and bytes 5-6 form an
      // offset, low byte first; bytes 0x06, 9, 0x0E, 0x01 print as "06 9@270".
      std::snprintf(text, sizeof text, "%02X %d@%d", all[i][3], all[i][4], all[i][5] | all[i][6] << 8);
      out.emplace_back(text);
    }
    return out;
  }
  size_t Received() const { return emulator->ReceivedReports(port).size(); }
  size_t WritesSince(size_t from) const {
    size_t n = 0;
    // rfind at position 0 is a prefix test, so only reports whose code is 06 count as writes.
    for (const auto& s : SentSince(from)) n += s.rfind("06 ", 0) == 0;
    return n;
  }
  uint8_t Config(int profile, int byte) const {
    // Each profile takes 128 bytes of the emulator's config memory; at throws on an offset past
    // the end, which fails the test.
    return emulator->Memory(emu::Device::Mouse, "config").at(static_cast<size_t>(profile * 128 + byte));
  }
  int StageLevel(int profile, int stage) const {
    // Stages start at byte 14 of the profile and take 9 bytes each, with the level low byte first
    // at bytes 2-3; stage 3's level sits at bytes 43 and 44.
    return Config(profile, 14 + 9 * stage + 2) | Config(profile, 14 + 9 * stage + 3) << 8;
  }
  template <typename T>
  T* Control(const QString& name) const {
    return page->findChild<T*>(name);
  }
  // Calls the page's control handler directly; tests set the widget's state first, then raise the
  // event the control would send.
  void Raise(const char* type, const QString& name, int value = 0) { page->OnPageControl(type, name, value); }

  bool receiver = false;
  emu::Port port = emu::Port::MouseCable;
  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<CQuorantMouseDevice> page;
  std::unique_ptr<device::CDeviceOptionUI> item;
  uint64_t uiCommandsBefore = 0;
};

TEST_P(MouseDevice, ConnectReadsInformationButtonsAndTheActiveBlockAndWritesNothing) {
  Connect();
  // Command codes in order, repeats of a chunked command and the receiver's link checks left out.
  std::vector<std::string> codes;
  for (const auto& s : SentSince(0)) {
    const std::string code = s.substr(0, 2);
    if (code != "AA" && (codes.empty() || codes.back() != code)) codes.push_back(code);
  }
  // No report carries code 06, and the emulated mouse's table yields the same back-and-forward
  // swap as in MouseButtonMapTest.
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "03", "07", "02", "05"}));
  EXPECT_EQ(WritesSince(0), 0u);
  EXPECT_EQ(page->Setup().Info().Buttons(), 11);
  const devices::MouseButtonMap::Positions swapped = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(page->Setup().Map(), swapped);
  EXPECT_EQ(Control<QAbstractSlider>("DPI_slider_2")->maximum(), 130);
}

TEST_P(MouseDevice, ButtonListNamesEveryFactoryFunction) {
  ui::ResourceManager::Instance().LoadLanguage("lan_en.xml");
  Connect();
  auto* list = Control<QListWidget>("device_setkeyinfo_list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), devices::MouseButtonMap::kKeys);
  const QRegularExpression hex(QStringLiteral("[0-9A-F]{2} [0-9A-F]{2} [0-9A-F]{2}$"));
  // The pattern matches a raw three-byte code at the end of an entry; no entry may show one.
  for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(hex.match(list->item(i)->text()).hasMatch()) << i;
  // The profile switch has no key-editor name: it is named as its key is.
  EXPECT_EQ(list->item(9)->text(), QStringLiteral("Profile switch  \u2192  Profile switch"));
}

TEST_P(MouseDevice, TypedDpiOnTheWideSensorGivesLevel59InTheActiveProfile) {
  ASSERT_TRUE(emulator->SwitchProfile(emu::Device::Mouse, 2));
  Connect();
  // On the emulated wide sensor, typing 7300 stores level 59, which shows back as 4900 + 11 × 200
  // = 7100. Profile 0's stage 3 keeps its 31, and byte 0 of the memory stays 2.
  Control<QLineEdit>("DPI_edit_3")->setText("7300");
  Raise("killfocus", "DPI_edit_3");
  Settle();
  EXPECT_EQ(StageLevel(2, 3), 59);
  EXPECT_EQ(Config(0, 0), 2);  // the mouse stays on profile 2
  EXPECT_EQ(StageLevel(0, 3), 31);
  // Shown as the DPI of level 59.
  EXPECT_EQ(Control<QLineEdit>("DPI_edit_3")->text(), "7100");
}

TEST_P(MouseDevice, DraggingShowsOnlyAndTheReleaseUploadsOnce) {
  Connect();
  const size_t before = Received();
  auto* slider = Control<QAbstractSlider>("DPI_slider_1");
  // Moves only refresh the edit: level 40 shows as 100 + 40 × 100 = 4100 and nothing is written.
  // The release event then writes once.
  for (int v = 10; v <= 40; v += 5) {
    slider->setValue(v);
    Raise("movevaluechanged", "DPI_slider_1", v);
  }
  Settle();
  EXPECT_EQ(WritesSince(before), 0u);
  EXPECT_EQ(Control<QLineEdit>("DPI_edit_1")->text(), "4100");
  Raise("valuechanged", "DPI_slider_1", 40);
  Settle();
  EXPECT_EQ(StageLevel(0, 1), 40);
  EXPECT_EQ(page->SettingsUploads(), 1);
}

TEST_P(MouseDevice, LastEnabledStageAndTheCurrentOneStayOn) {
  Connect();
  ASSERT_EQ(page->CurrentStage(), 1);
  // Switching off every stage but stage 1 leaves it as the last enabled stage; its check box stays
  // checked but disabled. Byte 14 + 9n holds each stage's on flag.
  for (int n : {0, 2, 3, 4}) {
    Control<QAbstractButton>(QString("DPI_enable_check_%1").arg(n))->setChecked(false);
    Raise("selectchanged", QString("DPI_enable_check_%1").arg(n));
  }
  Settle();
  for (int n : {0, 2, 3, 4}) EXPECT_EQ(Config(0, 14 + 9 * n), 0) << n;
  EXPECT_EQ(Config(0, 14 + 9), 1);
  EXPECT_FALSE(Control<QAbstractButton>("DPI_enable_check_1")->isEnabled());
  EXPECT_TRUE(Control<QAbstractButton>("DPI_enable_check_1")->isChecked());
  // Switching the current stage off is refused and shown so.
  page->EnableStage(1, false);
  Settle();
  EXPECT_EQ(Config(0, 14 + 9), 1);
}

TEST_P(MouseDevice, CurrentStageAndPollingRateReachTheBlock) {
  Connect();
  Control<QAbstractButton>("DPI_select_check_4")->setChecked(true);
  Raise("selectchanged", "DPI_select_check_4");
  Control<QAbstractButton>("polling_rate_option_3")->setChecked(true);
  Raise("selectchanged", "polling_rate_option_3");
  Settle();
  // Byte 12 holds the current stage and byte 11 the polling option. The new current stage 4 cannot
  // be switched off, while stage 1 can be again.
  EXPECT_EQ(Config(0, 12), 4);
  EXPECT_EQ(Config(0, 11), 3);
  EXPECT_FALSE(Control<QAbstractButton>("DPI_enable_check_4")->isEnabled());
  EXPECT_TRUE(Control<QAbstractButton>("DPI_enable_check_1")->isEnabled());
}

TEST_P(MouseDevice, PointerValuesAreSavedButNotSent) {
  Connect();
  const size_t before = Received();
  Control<QAbstractSlider>("pointer_speed_slider")->setValue(14);
  Raise("valuechanged", "pointer_speed_slider", 14);
  Control<QAbstractButton>("scrolls_page_check")->setChecked(true);
  Raise("selectchanged", "scrolls_page_check", 1);
  Settle();
  // No report reaches the mouse; the values live only in the page's system settings and profile
  // data.
  EXPECT_EQ(Received(), before);
  EXPECT_EQ(page->System().MouseSpeed, 14);
  EXPECT_EQ(page->System().ScorllPage, 1);
  EXPECT_EQ(page->ProfileData().GetMouseSystem().MouseSpeed, 14);
}

TEST_P(MouseDevice, ProfileAndStageSwitchOnTheMouseIsFollowed) {
  Connect();
  // The emulator moves to profile 3, stage 2 first, then 0x1123 reports the same change: stage 2
  // in the third digit and profile 3 in the last.
  ASSERT_TRUE(emulator->SwitchProfile(emu::Device::Mouse, 3, 2));
  auto entry = &TestMouse::OnDeviceNotification;
  (page.get()->*entry)(0x1123);
  Settle();
  EXPECT_EQ(page->GetActiveDeviceProfile(), 3);
  EXPECT_EQ(page->CurrentStage(), 2);
  EXPECT_TRUE(Control<QAbstractButton>("DPI_select_check_2")->isChecked());
  // The next change goes to profile 3's block.
  Control<QAbstractButton>("polling_rate_option_4")->setChecked(true);
  Raise("selectchanged", "polling_rate_option_4");
  Settle();
  // The polling change lands at byte 11 of profile 3; profile 0 keeps its 3, and byte 0 now reads
  // 3.
  EXPECT_EQ(Config(3, 11), 4);
  EXPECT_EQ(Config(0, 11), 3);
  EXPECT_EQ(Config(0, 0), 3);
}

TEST_P(MouseDevice, ButtonUploadWritesForwardAtTheMousesBackPositionAndTheMacroImage) {
  Connect();
  // Key 4 (back) gets forward.
  ASSERT_TRUE(page->StoreKeyAssignment(4, 0x101000));
  EXPECT_EQ(page->UploadCurrentKeys(0), CommandLink::kSuccess);
  Settle();
  const auto keys = emulator->Memory(emu::Device::Mouse, "keys");
  EXPECT_EQ(keys[9], 0x10);
  EXPECT_EQ(keys[10], 0x10);  // position 3 (the mouse's back button) now sends forward
  EXPECT_EQ(keys[13], 0x10);  // forward's own button unchanged
}

TEST_P(MouseDevice, MouseWithoutButtonsKeepsItsPageAndSendsNoTable) {
  // Byte 5 is the button count; with 0, the key table is refused before any 09 report is sent.
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "info", 5, {0}));
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "info", 11, {0}));  // DPI step 0 counts as 1
  Connect();
  EXPECT_EQ(page->Setup().Info().Buttons(), 0);
  const size_t before = Received();
  EXPECT_EQ(page->UploadCurrentKeys(0), devices::MouseSetup::kTableRefused);
  Settle();
  for (const auto& s : SentSince(before)) EXPECT_NE(s.substr(0, 2), "09") << s;
  // The DPI page still works with the step taken as 1.
  page->SetStageLevel(0, 30);
  Settle();
  EXPECT_EQ(StageLevel(0, 0), 30);
  EXPECT_EQ(Control<QLineEdit>("DPI_edit_0")->text(), "130");
}

TEST_P(MouseDevice, MacroImageBeyondTheMouseMemoryIsNotSent) {
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Mouse, "info", 6, {1}));  // 128 bytes of macro memory
  Connect();
  const QString folder = page->GetProfileFolder();
  QFile list(folder + "macro.config");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(R"({ "MacroInfo" : [ { "MacroName" : "long", "Guid" : "g0" } ] })");
  list.close();
  QString events;
  // 40 events alternate down and up on button 4; at 4 bytes each, they make the 160-byte part of
  // the image.
  for (int i = 0; i < 40; ++i)
    events += QString(R"(%1{ "Action" : "%2", "Type" : 10, "Button" : 4, "Delay" : "10" })")
                  .arg(i ? "," : "")
                  .arg(i % 2 ? "up" : "down");
  QFile mac(folder + "g0.mac");
  ASSERT_TRUE(mac.open(QIODevice::WriteOnly));
  mac.write(("{ \"Events\" : [" + events + "] }").toUtf8());
  mac.close();
  ASSERT_TRUE(page->StoreKeyAssignment(2, 0x700000));
  const size_t before = Received();
  // 16 + 6 + 160 bytes against 128: (182 - 128) / 4 + 1 units too many.
  EXPECT_EQ(page->UploadMacros(page->ListMacros()), (182 - 128) / 4 + 1);
  Settle();
  EXPECT_TRUE(SentSince(before).empty());
}

TEST_P(MouseDevice, ReactiveTriggerLightsThePreviewAndReloadArmsTheTimer) {
  Connect();
  device::LightInfo light = page->GetLightInfo();
  light.SelectItem = devices::MouseLighting::kReactiveEffect;
  light.Light = 5;
  light.Speed = 5;
  page->SetLightEffect(light);
  auto entry = &TestMouse::OnDeviceNotification;
  (page.get()->*entry)(0x0403);
  // The 0x0403 notification above triggers the reactive effect. After stepping at 5000 ms, every
  // LED must share one non-zero brightness.
  page->Lighting().Step(5000, 5000);
  devices::MouseLighting::Leds leds{};
  uint64_t generation = 0;
  page->Lighting().TakeSnapshot(leds, generation);
  // The preview thread may step it on meanwhile: the fall from 255 lasts 17 ticks of 1/64 s.
  for (const auto& led : leds) {
    EXPECT_GT(led.brightness, 0);
    EXPECT_EQ(led.brightness, leds[0].brightness);
  }
  (page.get()->*entry)(0x0401);
  // 0x0401 is the reload code, and it arms the list item's reload timer.
  EXPECT_TRUE(item->IsTimerActive(device::CDeviceOptionUI::kTimerReload));
}

// Each test runs once per link, named receiver or cable.
INSTANTIATE_TEST_SUITE_P(Links, MouseDevice, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("receiver") : std::string("cable"); });

}  // namespace

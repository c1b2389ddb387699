// The keyboard device object on the emulated keyboard: the connect sequence,
// the notification codes, and which system-setting changes reach the keyboard.
#include <gtest/gtest.h>

#include <json/json.h>
#include <QTest>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <set>
#include <thread>

#include "KeyMapTestSupport.h"
#include "device/CDeviceOptionUI.h"
#include "emu/Emulator.h"
#include "keyboard/DeviceNotification.h"
#include "keyboard/SystemSettingChange.h"
#include "keyboard/SystemSettingsPanel.h"
#include "platform/Event.h"
#include "platform/hid/HidBackend.h"
#include "profiles/CJsonFile.h"

namespace {

using keyboard::DeviceNotification;
using keyboard::SystemValue;
using Action = DeviceNotification::Action;

// ---- notification codes ----

struct CodeCase {
  // An empty `DeviceNotification` in `expected` means the code is not recognised.
  uint16_t code;
  DeviceNotification expected;
};

class NotificationCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(NotificationCodes, Classify) {
  EXPECT_EQ(DeviceNotification::Classify(GetParam().code), GetParam().expected) << std::hex << GetParam().code;
}

// In 0x04xx, only 01 (reload) and 02 (profile changed) are known. 0x05xx and 0x06xx carry the key
// in the low byte. 0x10xy switches to profile y. 0x1132 yields 2 from the low nibble and 3 from
// the high nibble. Other high bytes are unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationCodes,
    ::testing::Values(CodeCase{0x0401, {Action::Reload}}, CodeCase{0x0402, {Action::ProfileChanged}},
                      CodeCase{0x0500, {Action::KeyPress, 0}}, CodeCase{0x0583, {Action::KeyPress, 0x83}},
                      CodeCase{0x05FF, {Action::KeyPress, 0xFF}}, CodeCase{0x0600, {Action::KeyRelease, 0}},
                      CodeCase{0x0641, {Action::KeyRelease, 0x41}}, CodeCase{0x1002, {Action::ProfileSwitch, 0, 2}},
                      // x of 0x10xy carries nothing.
                      CodeCase{0x1053, {Action::ProfileSwitch, 0, 3}},
                      CodeCase{0x1132, {Action::ProfileSwitchSecond, 0, 2, 3}}, CodeCase{0x0000, {}},
                      CodeCase{0x00E9, {}}, CodeCase{0x0400, {}}, CodeCase{0x0403, {}}, CodeCase{0x0700, {}},
                      CodeCase{0x1200, {}}, CodeCase{0x0FFF, {}}, CodeCase{0xFFFF, {}}));

// ---- the device on the emulator ----

class TestKeyboard : public keyboard::CQuorantKeyboardDevice {
 public:
  using CQuorantKeyboardDevice::OnDeviceNotification;
};

// `SetUp` builds the skin, a private data folder, and an emulator with the keyboard cable plugged
// in. The HID backend is routed to the emulator before the page is built and its cable collection
// is opened. The page and list item are then wired to each other.
class KeyboardDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    kbtest::UseSkin();
    ASSERT_TRUE(data.isValid());
    // Each test has its own data folder.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    // Must precede `OpenOnCable`, which opens an emulator path through this backend.
    platform::hid::SetBackend(emulator->MakeBackend());
    page = kbtest::BuildKeyboardPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(kbtest::OpenOnCable(*page, *emulator));
    item = std::make_unique<device::CDeviceOptionUI>();
    item->SetDevice(page.get());
    page->SetListItem(item.get());
    // Counts the commands issued so far from the guarded thread; `TearDown` compares against this
    // count.
    uiCommandsBefore = CommandLink::GuardedThreadCommands();
    // Marks the test thread as the guarded thread, so any command it issues is counted.
    CommandLink::SetGuardedThread(std::this_thread::get_id());
  }
  // Lets the device's command worker finish what the test started.
  void Settle() {
    // Polls for up to 10 s, processing events in 5 ms slices so queued callbacks can run, then
    // fails if the worker is still busy.
    QElapsedTimer t;
    t.start();
    while (!page->Commands().IsIdle() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(page->Commands().IsIdle());
  }
  void Connect() {
    page->Connect();
    Settle();
  }
  // Clears the guarded thread so later tests start unguarded, then drops the item and page before
  // detaching the emulator backend.
  void TearDown() override {
    // Nothing a test did asked the device from the UI thread.
    EXPECT_EQ(CommandLink::GuardedThreadCommands(), uiCommandsBefore);
    CommandLink::SetGuardedThread({});
    item.reset();
    page.reset();
    platform::hid::SetBackend(nullptr);
  }

  keyboard::CQuorantKeyboardDevice* Page() { return page.get(); }
  // The page is a real keyboard object; its protected entry is reached through a member pointer
  // named by the test class, not by casting the object to a type it is not.
  void DeviceNotification(uint16_t code) {
    auto entry = &TestKeyboard::OnDeviceNotification;
    (page.get()->*entry)(code);
  }
  // Number of reports the emulator has received on the keyboard cable.
  size_t Received() const { return emulator->ReceivedReports(emu::Port::KeyboardCable).size(); }
  // Formats each report from index `from` as "command length@offset", with byte 3 in hex, byte 4
  // in decimal and bytes 5–6 as a little-endian offset. For example, bytes 07 38 38 00 become "07
  // 56@56".
  std::vector<std::string> SentSince(size_t from) const {
    std::vector<std::string> out;
    const auto all = emulator->ReceivedReports(emu::Port::KeyboardCable);
    for (size_t i = from; i < all.size(); ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%02X %d@%d", all[i][3], all[i][4], all[i][5] | all[i][6] << 8);
      out.emplace_back(text);
    }
    return out;
  }
  // Configuration memory holds 64 bytes per profile, so profile 1, byte 22 is index 86.
  uint8_t ConfigByte(int profile, int byte) const {
    return emulator->Memory(emu::Device::Keyboard, "config").at(static_cast<size_t>(profile * 64 + byte));
  }
  // Reads the profile file as JSON and returns the first entry of its "Device" array.
  Json::Value ProfileSection() const {
    const Json::Value doc = profiles::CJsonFile().ReadJson(page->GetProfilePath().toStdString());
    return doc["Device"][0];
  }
  template <typename T>
  T* Control(const char* name) const {
    return page->findChild<T*>(name);
  }

  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<keyboard::CQuorantKeyboardDevice> page;
  std::unique_ptr<device::CDeviceOptionUI> item;
  uint64_t uiCommandsBefore = 0;
};

// The key table takes seven 56-byte chunks and a final chunk of 4 at offset 392. The second table
// takes 56, 56 and 20. Each write (06, 29) is enclosed by 01 and 02 in the expected list.
TEST_F(KeyboardDevice, ConnectReadsSetupAndConfigurationThenWritesConfigurationAndClock) {
  Connect();
  const std::vector<std::string> sent = SentSince(0);
  // Information block, both tables (396 and 132 bytes in 56-byte chunks), configuration read,
  // configuration write, clock write.
  std::vector<std::string> expected = {"01 0@0", "03 37@0"};
  for (int at = 0; at < 396; at += 56)
    expected.push_back("07 " + std::to_string(std::min(56, 396 - at)) + "@" + std::to_string(at));
  for (int at = 0; at < 132; at += 56)
    expected.push_back("1B " + std::to_string(std::min(56, 132 - at)) + "@" + std::to_string(at));
  for (const char* s : {"02 0@0", "05 1@0", "05 49@0", "01 0@0", "06 49@0", "02 0@0", "01 0@0", "29 7@0", "02 0@0"})
    expected.emplace_back(s);
  EXPECT_EQ(sent, expected);
  EXPECT_FALSE(page->GetProfilePath().isEmpty());
  EXPECT_TRUE(QFile::exists(page->GetProfilePath()));
  // Every key of the picture is bound: the default picture has no spare slot and no key of another variant.
  const std::set<int> absent = {18, 19, 20, 62, 79, 80, 81, 82, 83, 100, 101, 102, 103};
  for (int i = 0; i < 104; ++i) EXPECT_EQ(page->GetKeyButtons()[i] != nullptr, absent.count(i) == 0) << i;
}

struct ChangeCase {
  const char* name;
  SystemValue which;
  int value;
  // -1 means no upload is expected for this value.
  int configByte;  // -1: the record does not carry it
  const char* profileKey;
};

class SystemChange : public KeyboardDevice, public ::testing::WithParamInterface<ChangeCase> {};

// Every change is stored in the settings object and the profile file. Only values with a
// configuration byte produce one 06 write, after which that byte equals the new value.
TEST_P(SystemChange, SavesAlwaysAndUploadsOnlyWhatTheRecordCarries) {
  const ChangeCase& c = GetParam();
  Connect();
  const size_t before = Received();
  page->ChangeSystemSetting(c.which, c.value);
  Settle();
  const std::vector<std::string> sent = SentSince(before);
  if (c.configByte < 0) {
    EXPECT_TRUE(sent.empty()) << sent.size();
  } else {
    EXPECT_EQ(sent, (std::vector<std::string>{"01 0@0", "06 49@0", "02 0@0"}));
    EXPECT_EQ(ConfigByte(0, c.configByte), c.value);
  }
  EXPECT_EQ(keyboard::SystemSettingChange::Get(page->GetSystemSettings(), c.which), c.value);
  // The profile file holds the new value.
  const Json::Value stages = ProfileSection()["SystemStages"];
  ASSERT_TRUE(stages.isObject()) << c.name;
  EXPECT_EQ(stages[c.profileKey].asInt(), c.value) << c.name;
}

// Repeat and RepeatDelay have no configuration byte, so they send nothing. The `name` field
// becomes the test-name suffix, so it must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SystemChange,
                         ::testing::Values(ChangeCase{"repeat", SystemValue::Repeat, 17, -1, "Repeat"},
                                           ChangeCase{"repeat_delay", SystemValue::RepeatDelay, 2, -1, "RepeatDelay"},
                                           ChangeCase{"key6", SystemValue::Key6Flag, 1, 20, "Key6Flag"},
                                           ChangeCase{"polling", SystemValue::PollingRate, 2, 22, "PollingRate"},
                                           ChangeCase{"wflag", SystemValue::WFlag, 1, 19, "WFlag"},
                                           ChangeCase{"winlock", SystemValue::WinFlag, 1, 21, "WinFlag"},
                                           ChangeCase{"key_shake", SystemValue::KeyShake, 4, 45, "KeyShake"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checking a control does not reach the device by itself, so the test calls `OnSystemControl`
// after each change. The key-shake labels shown fit 3 + 3 × level: 4 gives 15 ms and 0 gives 3 ms.
TEST_F(KeyboardDevice, ControlsDriveTheChange) {
  Connect();
  auto* option = Control<QAbstractButton>("polling_rate_option_2");
  ASSERT_NE(option, nullptr);
  option->setChecked(true);
  page->OnSystemControl("polling_rate_option_2", 2);
  Settle();
  EXPECT_EQ(ConfigByte(0, 22), 2);
  EXPECT_FALSE(Control<QAbstractButton>("polling_rate_option_0")->isChecked());

  auto* slider = Control<QAbstractSlider>("key_shake_slider");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum(), 4);
  slider->setValue(4);
  page->OnSystemControl("key_shake_slider", 0);
  Settle();
  EXPECT_EQ(ConfigByte(0, 45), 4);
  EXPECT_EQ(Control<QLabel>("key_shake_text")->text(), "15 ms");
  EXPECT_EQ(Control<QLineEdit>("key_shake_edit")->text(), "4");

  // An empty edit counts as 0.
  Control<QLineEdit>("key_shake_edit")->clear();
  page->OnSystemControl("key_shake_edit", 0);
  Settle();
  EXPECT_EQ(ConfigByte(0, 45), 0);
  EXPECT_EQ(Control<QLabel>("key_shake_text")->text(), "3 ms");

  auto* delay = Control<QAbstractButton>("repeat_delay_check_3");
  delay->setChecked(true);
  const size_t before = Received();
  // Repeat delay has no configuration byte, so only the label changes.
  page->OnSystemControl("repeat_delay_check_3", 3);
  Settle();
  EXPECT_EQ(Received(), before);
  EXPECT_TRUE(Control<QLabel>("repeat_delay_time_label1")->text().endsWith("1000ms"));
}

// Without `Settle`, this checks that the edit updates the slider and label at once. Typing 9 after
// 3 would make 39, which the edit refuses.
TEST_F(KeyboardDevice, TypingAKeyShakeShowsItOnTheSliderAndLabelAtOnce) {
  page->Connect();
  auto* edit = Control<QLineEdit>("key_shake_edit");
  ASSERT_NE(edit, nullptr);
  edit->clear();
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(Control<QAbstractSlider>("key_shake_slider")->value(), 3);
  EXPECT_EQ(Control<QLabel>("key_shake_text")->text(), "12 ms");
  QTest::keyClicks(edit, "9");  // out of range: refused
  EXPECT_EQ(edit->text(), "3");
}

// A polling rate of 7 is saved, then loaded back into the page. Option 0 must be the only one
// checked.
TEST_F(KeyboardDevice, PollingRateOutOfRangeInTheProfileShowsOptionZero) {
  Connect();
  profiles::KeyboardSystemStages stages = page->ProfileData().GetSystemStages();
  stages.PollingRate = 7;
  page->ProfileData().SetSystemStages(stages);
  page->SaveProfile();
  page->LoadProfileIntoPage(1);
  page->RefreshPage(1);
  EXPECT_TRUE(Control<QAbstractButton>("polling_rate_option_0")->isChecked());
  for (int i = 1; i < 4; ++i)
    EXPECT_FALSE(Control<QAbstractButton>(("polling_rate_option_" + std::to_string(i)).c_str())->isChecked());
}

// 0x0402 then 0x0401 start a 50 ms reload timer, which the test fires by hand. The profile loads
// once, the changed flag clears, and the configuration is read back with no write.
TEST_F(KeyboardDevice, ProfileChangedThenReloadLoadsTheProfileOnce) {
  Connect();
  const int loads = page->ProfileLoadCount();
  DeviceNotification(0x0402);
  DeviceNotification(0x0401);
  ASSERT_TRUE(item->IsTimerActive(device::CDeviceOptionUI::kTimerReload));
  EXPECT_EQ(item->TimerInterval(device::CDeviceOptionUI::kTimerReload), 50);
  const size_t before = Received();
  item->OnTimer(device::CDeviceOptionUI::kTimerReload);
  Settle();
  EXPECT_EQ(page->ProfileLoadCount(), loads + 1);
  EXPECT_EQ(page->ReloadCount(), 1);
  EXPECT_FALSE(page->IsProfileChanged());
  // The reload re-reads the configuration and writes nothing.
  EXPECT_EQ(SentSince(before), (std::vector<std::string>{"05 1@0", "05 49@0"}));
  // A plain reload request does not load the profile again.
  DeviceNotification(0x0401);
  item->OnTimer(device::CDeviceOptionUI::kTimerReload);
  Settle();
  EXPECT_EQ(page->ProfileLoadCount(), loads + 1);
}

// 0x1002 makes profile 2 active and mirror byte 0 equal 2. 0x1131 gives profile 1 and sets mirror
// byte 17 to 3. Once the link is closed, 0x1003 changes nothing.
TEST_F(KeyboardDevice, ProfileSwitchOnlyWhileTheLinkIsOpen) {
  Connect();
  DeviceNotification(0x1002);
  Settle();
  EXPECT_EQ(page->GetActiveDeviceProfile(), 2);
  EXPECT_EQ(page->Config().Mirror()[0], 2);
  DeviceNotification(0x1131);
  Settle();
  EXPECT_EQ(page->GetActiveDeviceProfile(), 1);
  EXPECT_EQ(page->Config().Mirror()[17], 3);
  page->GetCommandLink().SetOpened(false);
  DeviceNotification(0x1003);
  Settle();
  EXPECT_EQ(page->GetActiveDeviceProfile(), 1);
}

// None of these codes starts the reload timer, sends a report, loads the profile or changes the
// active profile.
TEST_F(KeyboardDevice, UnknownCodesChangeNothing) {
  Connect();
  const size_t before = Received();
  const int loads = page->ProfileLoadCount();
  for (uint16_t code : {0x0403, 0x0700, 0x1200, 0xFFFF, 0x00E9}) DeviceNotification(code);
  EXPECT_FALSE(item->IsTimerActive(device::CDeviceOptionUI::kTimerReload));
  EXPECT_EQ(Received(), before);
  EXPECT_EQ(page->ProfileLoadCount(), loads);
  EXPECT_EQ(page->GetActiveDeviceProfile(), 0);
}

// With macros 0–2 left, key 5's binding to macro 4 reverts to its factory code when the key list
// is refreshed, and key 6's macro 2 stays. Loading again shows that the revert was saved.
TEST_F(KeyboardDevice, KeyBoundToADeletedMacroRevertsAndIsSaved) {
  Connect();
  // Three macros remain; key 5 is bound to macro 4.
  Json::Value list(Json::objectValue);
  for (int i = 0; i < 3; ++i) {
    Json::Value m(Json::objectValue);
    m["MacroName"] = "m" + std::to_string(i);
    m["Guid"] = "g" + std::to_string(i);
    list["MacroInfo"].append(m);
  }
  ASSERT_EQ(profiles::CJsonFile().WriteJson((page->GetProfileFolder() + "macro.config").toStdString(), list), 0);
  std::vector<profiles::KeyAssignment> keys = page->GetKeyList();
  ASSERT_GT(keys.size(), 5u);
  const profiles::KeyCode factory = keys[5].Default();
  keys[5].SetCurrent({0x70, 4, 0});
  keys[6].SetCurrent({0x70, 2, 0});
  page->ProfileData().SetKeyList(keys);
  page->SaveProfile();
  page->LoadProfileIntoPage(1);
  page->RefreshKeyList();
  EXPECT_EQ(page->GetKeyList()[5].Current(), factory);
  EXPECT_EQ(page->GetKeyList()[6].Current(), (profiles::KeyCode{0x70, 2, 0}));
  page->LoadProfileIntoPage(1);
  EXPECT_EQ(page->GetKeyList()[5].Current(), factory);
}

// With write faults injected on the cable, the failure reporter is called exactly once with
// `kWriteFailed`. The settings, the page's options and the profile all return to the held polling
// rate, the configuration byte never becomes 2, and the option stays enabled.
TEST_F(KeyboardDevice, AChangeTheKeyboardDoesNotTakeGoesBackToWhatItHoldsAndIsToldOnce) {
  Connect();
  const int held = page->GetSystemSettings().PollingRate;
  ASSERT_NE(held, 2);
  std::vector<int> told;
  device::CQuorantUSBDevice::SetFailureReporter(
      [&told](device::CQuorantUSBDevice&, int result) { told.push_back(result); });
  auto* option = Control<QAbstractButton>("polling_rate_option_2");
  ASSERT_NE(option, nullptr);
  emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::FailedWrite, 100);
  option->setChecked(true);
  page->OnSystemControl("polling_rate_option_2", 2);
  Settle();
  device::CQuorantUSBDevice::SetFailureReporter({});
  EXPECT_EQ(told, std::vector<int>{CommandLink::kWriteFailed});
  // Page, object and profile show the keyboard's value again; nothing reached its record.
  EXPECT_EQ(page->GetSystemSettings().PollingRate, held);
  EXPECT_TRUE(Control<QAbstractButton>(("polling_rate_option_" + std::to_string(held)).c_str())->isChecked());
  EXPECT_FALSE(option->isChecked());
  EXPECT_EQ(ProfileSection()["SystemStages"]["PollingRate"].asInt(), held);
  EXPECT_NE(ConfigByte(0, 22), 2);
  EXPECT_TRUE(option->isEnabled());
}

TEST_F(KeyboardDevice, QuickRepeatsOfAChangeSendTheLatestRecordOnly) {
  Connect();
  // The worker is held by a job of the test, so the changes queue up behind it.
  platform::Event release(true, false);
  // Occupies the worker until `release` is set; the wait gives up after 5 s and returns 0.
  page->RunCommand(nullptr, [&release](platform::Event&) { return release.Wait(5000) ? 1 : 0; });
  const size_t before = Received();
  for (int level : {1, 2, 3, 4}) page->ChangeSystemSetting(SystemValue::KeyShake, level);
  release.Set();
  Settle();
  // Four queued changes produce a single write, carrying the last level, 4.
  EXPECT_EQ(SentSince(before), (std::vector<std::string>{"01 0@0", "06 49@0", "02 0@0"}));
  EXPECT_EQ(ConfigByte(0, 45), 4);
}

// The layout index is static. `Connect` writes it to byte 47, and `ApplyLayout` sends it only when
// passed true.
TEST_F(KeyboardDevice, TheLayoutIndexGoesOutInByte47AndFollowsALanguageChange) {
  keyboard::CQuorantKeyboardDevice::SetLayoutIndex(1);
  Connect();
  EXPECT_EQ(ConfigByte(0, 47), 1);
  keyboard::CQuorantKeyboardDevice::SetLayoutIndex(0);
  const size_t before = Received();
  page->ApplyLayout(false);
  Settle();
  EXPECT_EQ(Received(), before) << "without the upload nothing is sent";
  page->ApplyLayout(true);
  Settle();
  EXPECT_EQ(ConfigByte(0, 47), 0);
}

// Sets byte 34 of the information block and bytes 34 and 46 of the configuration. The figure must
// read 12 after connecting and stay 12 when the configuration record alone is read again.
TEST_F(KeyboardDevice, TheScreenCapacityFigureKeepsTheInformationByteAcrossReads) {
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Keyboard, "info", 34, {5}));
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Keyboard, "config", 34, {3}));
  ASSERT_TRUE(emulator->SetMemory(emu::Device::Keyboard, "config", 46, {4}));
  Connect();
  EXPECT_EQ(page->GetCapacityFigure(), 12);
  page->ReadConfigRecord(false);
  Settle();
  EXPECT_EQ(page->GetCapacityFigure(), 12);
}

// A clock refresh requested while the worker is busy is dropped, not queued, so nothing is sent
// even after release. A refresh on an idle worker sends the 29 write enclosed by 01 and 02.
TEST_F(KeyboardDevice, TheClockRefreshWaitsWhileTheKeyboardIsBusy) {
  Connect();
  platform::Event release(true, false);
  page->RunCommand(nullptr, [&release](platform::Event&) { return release.Wait(5000) ? 1 : 0; });
  const size_t before = Received();
  page->RefreshClock();
  release.Set();
  Settle();
  EXPECT_EQ(Received(), before);
  page->RefreshClock();
  Settle();
  EXPECT_EQ(SentSince(before), (std::vector<std::string>{"01 0@0", "29 7@0", "02 0@0"}));
}

}  // namespace

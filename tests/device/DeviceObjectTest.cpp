// The device base object: page slots, the lighting-control command and the
// function tabs.
#include <QPushButton>
#include <QStackedWidget>

#include "DeviceTestSupport.h"
#include "device/InterfaceTable.h"

namespace {

using device::CQuorantUSBDevice;

// The "class" property is set only for a non-null cls, so passing nullptr gives a button with no
// class at all.
QPushButton* AddButton(QWidget* parent, const QString& name, const char* cls) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  if (cls) b->setProperty("class", cls);
  return b;
}

class PageSlots : public ::testing::Test {
 protected:
  // Each of the two keepers (key_3 nested one level deeper, light_7 directly in the panel) must
  // land in its slot. Each decoy breaks exactly one rule, so a slot it fills points to the rule
  // that was skipped.
  void SetUp() override {
    dev.SetKeyCount(10);
    dev.SetLedCount(10);
    auto* panel = new QWidget(&dev);
    panel->setObjectName("SelectPanel");
    panel->setProperty("class", "SelectPanel");
    auto* row = new QWidget(panel);  // buttons may sit deeper in the panel
    key3 = AddButton(row, "key_3", "DeviceKeyButton");
    light7 = AddButton(panel, "light_7", "DeviceKeyButton");
    AddButton(panel, "key_4", nullptr);               // another class
    AddButton(panel, "light_5", "HandImgButton");     // another class
    AddButton(panel, "key_x", "DeviceKeyButton");     // no number: not slot 0
    AddButton(panel, "key_10", "DeviceKeyButton");    // past the key count
    AddButton(&dev, "key_6", "DeviceKeyButton");      // outside the panel
  }
  CQuorantUSBDevice dev;
  QPushButton* key3 = nullptr;
  QPushButton* light7 = nullptr;
};

// With a profile set, both lists are sized to the counts (10), and only slots 3 and 7 are filled.
// key_10 is rejected because the last valid index is 9.
TEST_F(PageSlots, KeyAndLightButtonsOfThePanelFillTheirSlots) {
  dev.SetActiveProfileId("profile1");
  dev.BuildPage();
  const auto& keys = dev.GetKeyButtons();
  const auto& leds = dev.GetLedViews();
  ASSERT_EQ(keys.size(), 10u);
  ASSERT_EQ(leds.size(), 10u);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].data(), i == 3 ? key3 : nullptr) << "key slot " << i;
  for (size_t i = 0; i < leds.size(); ++i) EXPECT_EQ(leds[i].data(), i == 7 ? light7 : nullptr) << "LED slot " << i;
}

// With no active profile, BuildPage leaves all three per-key lists empty. GetLedEntry(0) then
// reads 0 and SetLedEntry(0, …) does nothing.
TEST_F(PageSlots, NoActiveProfileBuildsNoPerKeyLists) {
  dev.BuildPage();
  EXPECT_TRUE(dev.GetKeyButtons().empty());
  EXPECT_TRUE(dev.GetLedViews().empty());
  EXPECT_TRUE(dev.GetLedColors().empty());
  EXPECT_EQ(dev.GetLedEntry(0), 0u);
  dev.SetLedEntry(0, 0x11223344);  // ignored, no crash
}

// With lights uncontrolled, no ledcolor property is set at all. Once controlled, entry 0x80302010
// gives ledcolor 0x203010 and brightness 0x80 from the top byte.
TEST_F(PageSlots, ShowLedFrameHandsVisibleViewsTheirColourOnlyWhileLightsAreControlled) {
  dev.SetActiveProfileId("p");
  dev.BuildPage();
  dev.SetLedEntry(7, 0x80'30'20'10);  // red 0x10, green 0x20, blue 0x30, brightness 0x80
  dev.SetLightsControlled(false);
  dev.ShowLedFrame();
  EXPECT_FALSE(light7->property("ledcolor").isValid());
  dev.SetLightsControlled(true);
  dev.ShowLedFrame();
  EXPECT_EQ(light7->property("ledcolor").toUInt(), 0x20'30'10u);
  EXPECT_EQ(light7->property("ledbrightness").toUInt(), 0x80u);
}

// "resume lighting control" (0x1C) on every switch-on, for a keyboard on its cable only.
struct LightsCase {
  // Becomes the test name suffix through the lambda in INSTANTIATE_TEST_SUITE_P.
  const char* name;
  int row;  // interface table row of the identity
  emu::Port port;
  int expected;  // 0x1C reports after on, on, off, on
};

class LightsControl : public ::testing::TestWithParam<LightsCase> {};

// Opens the receiver or cable command channel to match the row's type, and uses mode 2 for a
// receiver and 1 for a cable. It then switches lights on, on, off, on. The cable keyboard expects
// one 0x1C per switch-on (3), the other rows expect none, and the size check rules out any other
// command.
TEST_P(LightsControl, ResumeIsSentOnEverySwitchOnOfAKeyboard) {
  const LightsCase& c = GetParam();
  auto emulator = emu::Emulator::Create();
  emulator->Plug(c.port);
  platform::hid::SetBackend(emulator->MakeBackend());
  {
    CQuorantUSBDevice dev;
    const device::InterfaceRecord& row = device::InterfaceTable()[c.row];
    dev.AttachIdentity(row);
    CommandLink& link = dev.GetCommandLink();
    const bool receiver = row.IsReceiverType();
    HidDevice& channel = receiver ? link.ReceiverChannel() : link.CableChannel();
    ASSERT_TRUE(channel.Open(emulator->PathOf(c.port, emu::CollectionRole::Command), true, true, true, false));
    link.SetMode(receiver ? 2 : 1);
    link.SetOpened(true);
    for (bool on : {true, true, false, true}) dev.SetLightsControlled(on);
    // Commands go through the device's worker, so the emulator's log is read only once the worker
    // is idle.
    ASSERT_TRUE(devtest::WaitFor([&dev] { return dev.Commands().IsIdle(); }));
    const auto codes = devtest::Codes(*emulator, c.port);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x1C), c.expected);
    EXPECT_EQ(codes.size(), static_cast<size_t>(c.expected)) << "nothing else is sent";
  }
  // The backend is reset after the inner scope has destroyed the device, so later tests do not
  // reach this emulator.
  platform::hid::SetBackend(nullptr);
}

// Uses interface table rows 0, 2, 4 and 8. Only the cable keyboard expects any 0x1C.
INSTANTIATE_TEST_SUITE_P(Devices, LightsControl,
                         ::testing::Values(LightsCase{"KeyboardCable", 0, emu::Port::KeyboardCable, 3},
                                           LightsCase{"KeyboardReceiver", 2, emu::Port::KeyboardReceiver, 0},
                                           LightsCase{"Mouse", 4, emu::Port::MouseCable, 0},
                                           LightsCase{"Mousepad", 8, emu::Port::Mousepad, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TabCase {
  // Identity type written into the InterfaceRecord before attaching it.
  int type;
  // Tab number passed to SelectFunctionTab.
  int n;
  // Page the key stack shows beforehand, which lets a case tell "unchanged" from "switched".
  int keyBefore;
  int functionTab;
  int keyTab;
};

class FunctionTabs : public ::testing::TestWithParam<TabCase> {};

// The function stack has five pages and starts on 4, and the key stack has three pages and starts
// on keyBefore. Both are found by object name as children of the device.
TEST_P(FunctionTabs, SelectFunctionTabPutsBothLayoutsOnTheirTabs) {
  const TabCase& c = GetParam();
  CQuorantUSBDevice dev;
  device::InterfaceRecord identity;
  identity.type = static_cast<uint16_t>(c.type);
  dev.AttachIdentity(identity);
  auto* functions = new QStackedWidget(&dev);
  functions->setObjectName("device_function_switch");
  for (int i = 0; i < 5; ++i) functions->addWidget(new QWidget);
  functions->setCurrentIndex(4);
  auto* keys = new QStackedWidget(&dev);
  keys->setObjectName("device_key_function_switch");
  for (int i = 0; i < 3; ++i) keys->addWidget(new QWidget);
  keys->setCurrentIndex(c.keyBefore);

  dev.SelectFunctionTab(c.n);
  EXPECT_EQ(functions->currentIndex(), c.functionTab);
  EXPECT_EQ(keys->currentIndex(), c.keyTab);
  EXPECT_EQ(dev.GetFunctionTab(), c.n);
}

// For example, type 1 tab 3 gives function page 1 with the key page left at 2. Tab 4 gives page 3
// for types 1 and 2, but page 0 with key page 2 for types 3 and 7. Tabs 0, 1 and 12 reset both
// stacks to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FunctionTabs,
    ::testing::Values(TabCase{1, 3, 2, 1, 2}, TabCase{1, 8, 2, 1, 2}, TabCase{2, 5, 1, 2, 1}, TabCase{1, 9, 1, 4, 1},
                      TabCase{1, 4, 1, 3, 1}, TabCase{2, 4, 1, 3, 1}, TabCase{3, 4, 0, 0, 2}, TabCase{7, 4, 0, 0, 2},
                      TabCase{1, 2, 0, 0, 1}, TabCase{1, 6, 2, 0, 1}, TabCase{1, 7, 0, 0, 2}, TabCase{1, 1, 2, 0, 0},
                      TabCase{1, 0, 1, 0, 0}, TabCase{1, 12, 1, 0, 0}),
    [](const auto& info) {
      // Produces names such as "type1_tab3".
      return "type" + std::to_string(info.param.type) + "_tab" + std::to_string(info.param.n);
    });

// Without a "device_function_switch" stack, tab 0 leaves the key stack on 2, whereas with one the
// table expects it reset to 0.
TEST(FunctionTabsMissing, NothingHappensWithoutTheFunctionLayout) {
  CQuorantUSBDevice dev;
  auto* keys = new QStackedWidget(&dev);
  keys->setObjectName("device_key_function_switch");
  for (int i = 0; i < 3; ++i) keys->addWidget(new QWidget);
  keys->setCurrentIndex(2);
  dev.SelectFunctionTab(0);
  EXPECT_EQ(keys->currentIndex(), 2);
  EXPECT_EQ(dev.GetFunctionTab(), 0);
}

}  // namespace

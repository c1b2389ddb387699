// The lighting side of the main window on the emulated keyboard and mouse:
// editor changes in their order, same mode, the game effect and its restore,
// and external values from a peer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "app/Application.h"
#include "app/CMainWnd.h"
#include "device/CDeviceOptionUI.h"
#include "editors/CLightControlUI.h"
#include "emu/Emulator.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "platform/hid/HidBackend.h"
#include "ui/Messenger.h"
#include "ui/NotifyPump.h"
#include "ui/ResourceManager.h"
#include "ui/WindowMessages.h"

namespace {

using app::CMainWnd;
// Used as the kind field of ui::CopyData in the last test; with this kind the main window routes
// the payload into the keyboard lighting engine's six aux levels.
constexpr std::intptr_t kExternalValuesKind = 2;  // WM_COPYDATA kind of external values

// Each test gets a fresh emulator with the keyboard and mouse cables plugged, a main window built
// from the skin resources, and the keyboard selected with its light editor located; TearDown
// destroys the window before it removes the HID backend.
class LightingRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    m_emulator = emu::Emulator::Create();
    m_emulator->Plug(emu::Port::KeyboardCable);
    m_emulator->Plug(emu::Port::MouseCable);
    // Set before the window is created, so the devices the window lists come from the two emulated
    // ports.
    platform::hid::SetBackend(m_emulator->MakeBackend());
    app::RegisterControls();
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    // An ASSERT in SetUp ends SetUp at once; `why` carries the loader's reason into the failure
    // message.
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    // Both connect sequences over, so the mouse's read-back cannot land in the middle of a test.
    ASSERT_TRUE(WaitFor([this] {
      // The && chain short-circuits, so a null item is never dereferenced while the list is still
      // filling.
      return Item("keyboard") && Item("mouse") && Item("mouse")->IsItemVisible() && Item("mouse")->IsConnectFinished() &&
             Item("mouse")->GetDevice()->Commands().IsIdle();
    }));
    ASSERT_TRUE(WaitFor([this] { return Sent(0x29) > 0; }));  // the keyboard's connect sequence ended
    // Clicking the option selects the keyboard, which is what makes SelectedDevice return it
    // below.
    Item("keyboard")->GetOption()->click();
    // qobject_cast gives nullptr if the selected device is another class, and the ASSERT_NE stops
    // the test there.
    m_keyboard = qobject_cast<keyboard::CQuorantKeyboardDevice*>(m_wnd->SelectedDevice());
    ASSERT_NE(m_keyboard, nullptr);
    m_editor = qobject_cast<editors::CLightControlUI*>(m_keyboard->GetLightControl());
    ASSERT_NE(m_editor, nullptr);
  }
  void TearDown() override {
    // The window goes first so no device still holds the backend when it is cleared.
    m_wnd.reset();
    platform::hid::SetBackend(nullptr);
  }
  template <typename Pred>
  static bool WaitFor(Pred pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
      if (t.elapsed() > ms) return false;
      QTest::qWait(10);
    }
    return true;
  }
  device::CDeviceOptionUI* Item(const char* kind) const {
    for (device::CDeviceOptionUI* item : m_wnd->ListItems())
      if (item->GetDevice() && item->GetDevice()->GetKindText() == QLatin1String(kind)) return item;
    return nullptr;
  }
  int Sent(int code) const {
    int n = 0;
    // Counts the reports received on the keyboard cable whose byte at index 3 equals `code`; each
    // report counts at most once.
    for (const auto& r : m_emulator->ReceivedReports(emu::Port::KeyboardCable)) n += r[3] == code ? 1 : 0;
    return n;
  }
  uint8_t Config(int byte) const { return m_emulator->Memory(emu::Device::Keyboard, "config")[static_cast<size_t>(byte)]; }
  // findChild searches the editor's whole subtree by object name and gives nullptr if there is no
  // such control.
  QWidget* Control(const char* name) const { return m_editor->findChild<QWidget*>(QString::fromLatin1(name)); }

  std::shared_ptr<emu::Emulator> m_emulator;
  std::unique_ptr<CMainWnd> m_wnd;
  // Both pointers are owned through the window and are valid only while m_wnd lives.
  keyboard::CQuorantKeyboardDevice* m_keyboard = nullptr;
  editors::CLightControlUI* m_editor = nullptr;
};

TEST_F(LightingRoutes, AnEditedColourIsClampedShownAndSentWithoutMulticolour) {
  auto* red = qobject_cast<QLineEdit*>(Control("deng_edit_R"));
  ASSERT_NE(red, nullptr);
  red->setText(QStringLiteral("300"));
  // The value is committed on the kill-focus notification, not by setText, so the clamping to 255
  // only happens here.
  ui::SendNotify(red, ui::notify::kKillFocus);
  EXPECT_EQ(red->text(), QStringLiteral("255"));
  EXPECT_EQ(m_keyboard->GetLightInfo().Red, 255);
  EXPECT_EQ(m_keyboard->GetLightInfo().MultiColor, 0);
  // The emulated keyboard's config memory changes only after the report arrives, so it is polled
  // rather than read at once.
  EXPECT_TRUE(WaitFor([this] { return Config(6) == 255 && Config(5) == 0; }));
  auto* green = qobject_cast<QLineEdit*>(Control("deng_edit_G"));
  // An empty field commits as 0.
  green->clear();
  ui::SendNotify(green, ui::notify::kKillFocus);
  EXPECT_EQ(green->text(), QStringLiteral("0"));
  EXPECT_TRUE(WaitFor([this] { return Config(7) == 0; }));
}

TEST_F(LightingRoutes, SameModeSynchronisesEveryOpenDeviceAndAnOwnChangeLeavesIt) {
  // SelectMode sets the combo and the notification then delivers the pick, as a user's selection
  // would.
  m_editor->SelectMode(20);
  ui::SendNotify(Control("light_combo_modeSelect"), ui::notify::kItemSelect, 20);
  ASSERT_EQ(m_keyboard->GetLightInfo().SelectItem, 20);
  ui::SendNotify(Control("deng_same_mode"), ui::notify::kClick);
  device::CQuorantUSBDevice* mouse = Item("mouse")->GetDevice();
  EXPECT_TRUE(WaitFor([&] {
    return m_keyboard->GetCommandLink().IsSynchronised() && mouse->GetCommandLink().IsSynchronised();
  }));
  EXPECT_EQ(mouse->GetLightInfo().SelectItem, 9) << "keyboard off is the mouse's mode 9";
  EXPECT_EQ(m_wnd->SyncLightingEffect().GetEffect().type, 4);
  // A preset colour leaves it synchronised, the brightness slider does not.
  ui::SendNotify(Control("color_option_2"), ui::notify::kClick);
  EXPECT_TRUE(m_keyboard->GetCommandLink().IsSynchronised());
  ui::SendNotify(Control("deng_light_slider"), ui::notify::kValueChanged, 2);
  EXPECT_FALSE(m_keyboard->GetCommandLink().IsSynchronised());
  EXPECT_TRUE(mouse->GetCommandLink().IsSynchronised());
}

TEST_F(LightingRoutes, AModeOutsideTheListIsNeverStored) {
  const uint8_t before = m_keyboard->GetLightInfo().SelectItem;
  m_editor->SelectMode(-1);
  // Index -1 lies outside the mode list, so the stored mode must stay as it was.
  ui::SendNotify(Control("light_combo_modeSelect"), ui::notify::kItemSelect, -1);
  EXPECT_EQ(m_keyboard->GetLightInfo().SelectItem, before);
}

TEST_F(LightingRoutes, TheGameEffectSetsTheModeAndTheTimerRestoresTheOldOne) {
  const unsigned start = platform::RegisteredMessages::Register(platform::kGameMessageNames[0]);
  device::LightInfo info = m_keyboard->GetLightInfo();
  info.SelectItem = 9;
  // Mode 9 is set first so the restore has a known old mode to return to.
  m_keyboard->SetLightEffect(info);
  m_wnd->HandleMessage(start, 0, 0x0117);  // variant 0, mode 23 (flash)
  EXPECT_EQ(m_keyboard->GetLightInfo().SelectItem, 23);
  EXPECT_EQ(m_keyboard->GetLightInfo().OldLedmode, 9);
  EXPECT_EQ(m_editor->GetMode(), 23);
  m_wnd->HandleMessage(start, 1, 200);  // a mode the keyboard does not have: no effect
  m_wnd->HandleMessage(start, 7, 3);    // an unknown variant: no effect
  EXPECT_EQ(m_keyboard->GetLightInfo().SelectItem, 23);
  // The game-effect timer is delivered by hand as a timer message, so the test does not wait for
  // the real timer.
  m_wnd->HandleMessage(ui::msg::kTimer, CMainWnd::kTimerGameEffect, 0);
  EXPECT_EQ(m_keyboard->GetLightInfo().SelectItem, 9);
  EXPECT_EQ(m_editor->GetMode(), 9);
}

TEST_F(LightingRoutes, ExternalValuesAreBoundedAndShortOnesZeroFilled) {
  // Reads the engine's six aux levels inside WithEngine and returns a copy.
  auto aux = [this] {
    std::array<uint32_t, 6> out{};
    m_keyboard->Lighting().WithEngine([&](keyboard::LightingEngine& e) { out = e.AuxLevels(); });
    return out;
  };
  // 4000 bytes of 0x01 make every 4-byte value 0x01010101; the sixth level being set shows a
  // payload far longer than six values is still taken up to the sixth.
  QByteArray big(4000, '\x01');
  ui::CopyData data{kExternalValuesKind, big};
  m_wnd->HandleMessage(ui::msg::kCopyData, 0, reinterpret_cast<ui::LPARAM>(&data));
  EXPECT_EQ(aux()[5], 0x01010101u);
  // Five bytes: the first four give value 2, the lone fifth byte is zero-filled to 3, and the
  // third level stays 0.
  ui::CopyData shortData{kExternalValuesKind, QByteArray("\x02\x00\x00\x00\x03", 5)};
  m_wnd->HandleMessage(ui::msg::kCopyData, 0, reinterpret_cast<ui::LPARAM>(&shortData));
  EXPECT_EQ(aux()[0], 2u);
  EXPECT_EQ(aux()[1], 3u);
  EXPECT_EQ(aux()[2], 0u);
}

}  // namespace

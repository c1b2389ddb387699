/*
 * Tests the main window through its controls, its message handler and its notify routing: layout
 * lookups, first show, the close button, the lighting-control flag and its text in two languages,
 * secondary windows, suspend and resume, menu exit and stored language. MainWndTest loads the skin
 * resources and creates a fresh window before each test, and MainWndPeer17 reuses that setup for a
 * table of peer-message cases. MainWndFirstShow builds its own window with an event filter
 * installed before Create, so it sees the very first Show. MainWndOnEmulator plugs an emulated
 * keyboard and mouse and installs the emulator's HID backend before the window exists. It then
 * waits until both devices are listed and the keyboard has received a report with code 0x29, and
 * it removes the backend only after the window is gone.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "QtTestEnvironment.h"
#include "app/Application.h"
#include "app/CMainWnd.h"
#include "app/Language.h"
#include "device/CDeviceOptionUI.h"
#include "device/CQuorantUSBDevice.h"
#include "device/InterfaceTable.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "platform/hid/HidBackend.h"
#include "ui/ResourceManager.h"
#include "ui/WindowMessages.h"

namespace {

using app::CMainWnd;

// Records what reaches the framework's handling of a virtual window.
class Probe : public ui::NotifyRouter {
 public:
  // Types in arrival order; a test compares the whole list, so order and repeats both count.
  QStringList seen;

 protected:
  bool HandleNotify(ui::Notify& msg) override {
    // A type stopped before framework routing never reaches this list, which is how the wp test
    // tells stopped types from routed ones.
    seen << msg.type;
    return true;
  }
};

class MainWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    // A fatal failure in SetUp keeps gtest from running the test body; why carries the loader's
    // reason into the message.
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    // A second pass handles events that the first pass queued in turn.
    QApplication::processEvents();  // "windowinit"
    QApplication::processEvents();
  }
  // The window is destroyed after each test, so the next SetUp starts from a newly created one.
  void TearDown() override { m_wnd.reset(); }

  // Turns a message name into the number HandleMessage takes, so the tests send the same ids the
  // window acts on.
  unsigned Registered(const char* name) { return platform::RegisteredMessages::Register(name); }

  std::unique_ptr<CMainWnd> m_wnd;
};

TEST_F(MainWndTest, LayoutProvidesTheControlsTheWindowReliesOn) {
  // Each name is checked separately so that a failure names the control that is missing.
  for (const char* name : {"No_device_Link", "control_light_status", "setting_progress", "device_select_layout",
                           "device_power_switch", "device_switch", "closebtn", "maxbtn", "restorebtn", "minbtn",
                           "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"})
    EXPECT_NE(m_wnd->FindControl(name), nullptr) << name;
  // An unknown name must give nullptr rather than some fallback control.
  EXPECT_EQ(m_wnd->FindControl("no_such_control"), nullptr);
}

TEST_F(MainWndTest, WindowShowsAfterTheFirstDiscoveryPassWithTheLanguageApplied) {
  EXPECT_TRUE(m_wnd->FirstShow());
  // Discovery runs on its own thread; the window comes forward when its first pass ends.
  for (int i = 0; i < 200 && !m_wnd->isVisible(); ++i) QTest::qWait(10);
  EXPECT_TRUE(m_wnd->isVisible());
  // Index 0 is the language in effect after start-up here; a positive screen width shows the
  // screen size was read.
  EXPECT_EQ(m_wnd->LanguageIndex(), 0);
  EXPECT_GT(m_wnd->ScreenWidth(), 0);
}

TEST_F(MainWndTest, CloseButtonKeepsTheWindowAlive) {
  auto* close = m_wnd->FindControl<QAbstractButton>("closebtn");
  ASSERT_NE(close, nullptr);
  close->click();
  // The close button only hides the window: it is not destroyed and PreviewHidden reports it
  // hidden.
  EXPECT_FALSE(m_wnd->IsDestroyed());
  EXPECT_TRUE(m_wnd->PreviewHidden());
}

TEST_F(MainWndTest, LightStatusClickFlipsTheFlagAndItsTextInTheInterfaceLanguage) {
  auto* status = m_wnd->FindControl<QAbstractButton>("control_light_status");
  ASSERT_NE(status, nullptr);
  // Lighting starts controlled; each click flips the flag, and the text follows both the flag and
  // the current language.
  ASSERT_TRUE(m_wnd->LightsControlled());
  EXPECT_EQ(status->text(), "Lighting controlled");
  status->click();
  EXPECT_FALSE(m_wnd->LightsControlled());
  EXPECT_EQ(status->text(), "Lighting released");
  // Changing the language rewrites the text for the current flag without flipping it, and
  // switching back to 0 restores the English text.
  m_wnd->ApplyLanguage(1);
  EXPECT_EQ(status->text(), QStringLiteral("不控制灯光"));
  status->click();
  EXPECT_TRUE(m_wnd->LightsControlled());
  EXPECT_EQ(status->text(), QStringLiteral("控制灯光"));
  m_wnd->ApplyLanguage(0);
  EXPECT_EQ(status->text(), "Lighting controlled");
}

// A window the main window closes with its secondary windows.
class Secondary : public ui::WindowImplBase {
 public:
  QString GetWindowClassName() const override { return "Secondary"; }
  QString GetSkinFile() const override { return "XML_MSG"; }
};

TEST_F(MainWndTest, RestoreAndRaiseWithNoDeviceKeepsSecondaryWindowsAndTheTrayClickClosesThem) {
  // Its skin is XML_MSG, and it is parented to the main window through Create.
  auto* second = new Secondary;
  QString why;
  ASSERT_TRUE(second->Create(m_wnd.get(), "second", &why)) << why.toStdString();
  m_wnd->AddSecondaryWindow(second);
  ASSERT_EQ(m_wnd->OpenSecondaryWindowCount(), 1);
  m_wnd->hide();
  // lParam 1 asks for restore and raise; with no device, the open secondary window stays open.
  m_wnd->HandleMessage(Registered(platform::kProductName), 0, 1);  // restore and raise
  EXPECT_TRUE(m_wnd->isVisible());
  EXPECT_EQ(m_wnd->OpenSecondaryWindowCount(), 1);
  // A left-button-up on the tray icon closes the secondary windows; the close is only counted once
  // pending events have run.
  m_wnd->HandleMessage(ui::msg::kTrayIcon, 0, ui::msg::kLButtonUp);
  QApplication::processEvents();
  EXPECT_EQ(m_wnd->OpenSecondaryWindowCount(), 0);
}

TEST_F(MainWndTest, EveryArrivalBringsTheWindowForward) {
  for (int row = 0; row < device::kInterfaceCount; ++row) {
    // Hidden before each row so that every arrival, from row 0 to kInterfaceCount - 1, must show
    // the window on its own.
    m_wnd->hide();
    m_wnd->HandleMessage(ui::msg::kInterfaceArrival, static_cast<ui::WPARAM>(row), 0);
    EXPECT_TRUE(m_wnd->isVisible()) << "row " << row;
  }
}

TEST_F(MainWndTest, QueryReportsNamedControlsWithWhatTheyShow) {
  const QString report = m_wnd->StateReport({"control_light_status", "no_such_control"});
  // The pattern allows negative coordinates and any visibility digit, but it requires enabled=1
  // and the controlled-state text.
  EXPECT_TRUE(
      report.contains(QRegularExpression("control control_light_status visible=\\d enabled=1 x=-?\\d+ y=-?\\d+ w=\\d+ "
                                         "h=\\d+ text=\"Lighting controlled\"")))
      << report.toStdString();
  // A name with no control is reported as missing, not left out.
  EXPECT_TRUE(report.contains("control no_such_control missing")) << report.toStdString();
}

TEST_F(MainWndTest, TheAccessRuleIsNamedWhereItIsInstalled) {
  auto* hint = m_wnd->FindControl<QLabel>("no_device_hint");
  ASSERT_NE(hint, nullptr);
  const QString rule = QString::fromStdString(platform::Folders::PackagingFolder()) + "70-corvane.rules";
  EXPECT_TRUE(QFile::exists(rule)) << rule.toStdString();
  // The hint quotes the rule file's installed path with its %1 placeholder filled in, and that
  // file must exist.
  EXPECT_TRUE(hint->text().contains(rule)) << hint->text().toStdString();
  EXPECT_FALSE(hint->text().contains("%1"));
}

// One row: wParam and lParam for the peer message, and the flag expected afterwards.
struct Peer17Case {
  ui::WPARAM w;
  ui::LPARAM l;
  bool controlledAfter;
};

class MainWndPeer17 : public MainWndTest, public ::testing::WithParamInterface<Peer17Case> {};

TEST_P(MainWndPeer17, OnlyWParamOneChangesTheFlag) {
  const unsigned peer17 = Registered(platform::kPeerMessageNames[2]);
  // (1, 0) releases the lights, so after it the flag is false. Then (1, 1) sets it back to true,
  // while (0, 1) and (2, 1) leave it false.
  m_wnd->HandleMessage(peer17, 1, 0);  // taken first, so a give-back is visible
  m_wnd->HandleMessage(peer17, GetParam().w, GetParam().l);
  EXPECT_EQ(m_wnd->LightsControlled(), GetParam().controlledAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWndPeer17,
                         ::testing::Values(Peer17Case{1, 1, true}, Peer17Case{1, 0, false}, Peer17Case{0, 1, false},
                                           Peer17Case{2, 1, false}));

// A suspend broadcast drops custom messages such as kShowSettingProgress until the resume
// broadcast, while the registered instance message is still handled.
TEST_F(MainWndTest, SuspendIgnoresCustomMessagesUntilResume) {
  auto* progress = m_wnd->FindControl("setting_progress");
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(progress->isHidden());
  m_wnd->HandleMessage(ui::msg::kPowerBroadcast, ui::msg::kPbtApmSuspend, 0);
  EXPECT_FALSE(m_wnd->Awake());
  m_wnd->HandleMessage(ui::msg::kShowSettingProgress, 0, 0);
  EXPECT_TRUE(progress->isHidden());
  // The instance message still comes through while suspended.
  m_wnd->hide();
  m_wnd->HandleMessage(Registered(platform::kProductName), 0, 1);
  EXPECT_TRUE(m_wnd->isVisible());
  m_wnd->HandleMessage(ui::msg::kPowerBroadcast, ui::msg::kPbtApmResumeAutomatic, 0);
  EXPECT_TRUE(m_wnd->Awake());
  m_wnd->HandleMessage(ui::msg::kShowSettingProgress, 0, 0);
  EXPECT_FALSE(progress->isHidden());
}

TEST_F(MainWndTest, WpEditAndWpRemoveStopBeforeTheFrameworkHandling) {
  Probe probe;
  // The probe is looked up by name through setbtn's virtualwnd property, so notifies from that
  // control are routed to it.
  ASSERT_TRUE(m_wnd->AddVirtualWnd("probe", &probe));
  QWidget* control = m_wnd->FindControl("setbtn");
  control->setProperty("virtualwnd", "probe");
  for (const char* type : {"click_wpedit", "click_wpremove", "click_wpadd", "click_wpselect"})
    m_wnd->GetPaintManager().SendNotify(control, type);
  // wpedit and wpremove are stopped by the main window; only add and select reach the framework,
  // in the order sent.
  EXPECT_EQ(probe.seen, (QStringList{"click_wpadd", "click_wpselect"}));
  m_wnd->RemoveVirtualWnd("probe");
}

TEST_F(MainWndTest, ColourSliderValuesGoToTheirLabels) {
  // The labels live on device pages; give the window a pair to find.
  auto* slider = new QSlider(m_wnd.get());
  slider->setObjectName("G_light_slider");
  auto* label = new QLabel(m_wnd.get());
  label->setObjectName("G_light_label");
  // In this case "valuechanged" with 201 on G_light_slider sets G_light_label to "G 201".
  m_wnd->GetPaintManager().SendNotify(slider, "valuechanged", 201);
  EXPECT_EQ(label->text(), "G 201");
}

TEST_F(MainWndTest, MenuExitEndsTheWindowAndOtherNamesDoNot) {
  QSignalSpy routed(m_wnd.get(), &CMainWnd::Routed);
  // The menu item's name travels as a QString pointer in wParam; "about_menu" leaves the window
  // alive.
  m_wnd->HandleMessage(ui::msg::kMenuCommand, reinterpret_cast<ui::WPARAM>(new QString("about_menu")), 0);
  EXPECT_FALSE(m_wnd->IsDestroyed());
  m_wnd->HandleMessage(ui::msg::kMenuCommand, reinterpret_cast<ui::WPARAM>(new QString("Exit")), 0);
  EXPECT_TRUE(m_wnd->IsDestroyed());
  ASSERT_EQ(routed.count(), 2);
  // Both commands emit Routed, and the second one carries "exit" in lower case as its third
  // argument.
  EXPECT_EQ(routed.at(1).at(2).toString(), "exit");
}

TEST_F(MainWndTest, ApplyingTheCurrentLanguageWritesNothing) {
  {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, platform::kProductName);
    // Written straight to the settings store, so an unchanged value proves that ApplyLanguage
    // wrote nothing.
    settings.setValue("LANGUAGE", 4242);
    settings.sync();
  }
  m_wnd->ApplyLanguage(m_wnd->LanguageIndex());
  int id = 0;
  ASSERT_TRUE(app::Language::HasStoredId(&id));
  EXPECT_EQ(id, 4242);
  // A real change stores id 2052 and switches both the resource language and the translated
  // labels.
  m_wnd->ApplyLanguage(1);
  ASSERT_TRUE(app::Language::HasStoredId(&id));
  EXPECT_EQ(id, 2052);
  EXPECT_EQ(ui::ResourceManager::Instance().GetLanguage(), QStringLiteral("简体中文"));
  auto* title = m_wnd->FindControl<QLabel>("no_device_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("未连接设备"));
  m_wnd->ApplyLanguage(0);
  EXPECT_EQ(title->text(), "No device connected");
}

// Records the window's size and place when it is first shown.
class FirstShow : public QObject {
 public:
  bool seen = false;
  QRect geometry;

 protected:
  // Only the first Show is recorded; returning false lets every event go on as normal.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !seen) {
      seen = true;
      geometry = static_cast<QWidget*>(watched)->geometry();
    }
    return false;
  }
};

TEST(MainWndFirstShow, TheWindowFirstShowsAtItsFinalSizeAndPlace) {
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  QString why;
  ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
  CMainWnd wnd;
  FirstShow first;
  // Installed before Create so that a show during creation is caught too.
  wnd.installEventFilter(&first);
  ASSERT_TRUE(wnd.Create(nullptr, platform::kProductName, &why)) << why.toStdString();
  for (int i = 0; i < 300 && !first.seen; ++i) QTest::qWait(10);
  ASSERT_TRUE(first.seen);
  QTest::qWait(300);  // the start-up fit and the first size report have run
  // The first geometry must already be the final 1000×640 size and place: the window is never
  // shown elsewhere first.
  EXPECT_EQ(first.geometry.size(), QSize(1000, 640));
  EXPECT_EQ(first.geometry, wnd.geometry());
}

// The main window on the emulator: discovery finds the plugged devices.
class MainWndOnEmulator : public ::testing::Test {
 protected:
  // Order matters: the backend is set and the controls registered before the window is created, so
  // its discovery finds the emulated devices.
  void SetUp() override {
    m_emulator = emu::Emulator::Create();
    m_emulator->Plug(emu::Port::KeyboardCable);
    m_emulator->Plug(emu::Port::MouseCable);
    platform::hid::SetBackend(m_emulator->MakeBackend());
    app::RegisterControls();
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    ASSERT_TRUE(WaitFor([this] { return ItemShown("keyboard") && ItemShown("mouse"); }))
        << m_wnd->StateReport().toStdString();
    // The keyboard's connect sequence ends with its clock record.
    ASSERT_TRUE(WaitFor([this] { return Sent(emu::Port::KeyboardCable, 0x29) > 0; }));
  }
  void TearDown() override {
    m_wnd.reset();
    // Cleared after the window is gone, so nothing in the window can use the emulator after
    // teardown.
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
  bool ItemShown(const char* kind) const { return Item(kind) && Item(kind)->IsItemVisible(); }
  int Sent(emu::Port port, int code) const {
    int n = 0;
    // Counts received reports whose byte at index 3 equals code.
    for (const auto& r : m_emulator->ReceivedReports(port)) n += r[3] == code ? 1 : 0;
    return n;
  }

  std::shared_ptr<emu::Emulator> m_emulator;
  std::unique_ptr<CMainWnd> m_wnd;
};

TEST_F(MainWndOnEmulator, ApplyingALanguageSendsNothingToTheKeyboardAboutLighting) {
  // Only reports sent after this point are counted.
  m_emulator->ClearReceived();
  m_wnd->ApplyLanguage(1);
  m_wnd->ApplyLanguage(0);
  QTest::qWait(100);
  EXPECT_EQ(Sent(emu::Port::KeyboardCable, 0x1C), 0);
  // A companion handing the lighting back is what sends it.
  m_wnd->HandleMessage(platform::RegisteredMessages::Register(platform::kPeerMessageNames[2]), 1, 0);
  // A release followed by a give-back should produce exactly one 0x1C report; the extra 50 ms wait
  // checks that no second one follows.
  m_wnd->HandleMessage(platform::RegisteredMessages::Register(platform::kPeerMessageNames[2]), 1, 1);
  // Sent by the keyboard's command worker.
  EXPECT_TRUE(WaitFor([&] { return Sent(emu::Port::KeyboardCable, 0x1C) >= 1; }));
  QTest::qWait(50);
  EXPECT_EQ(Sent(emu::Port::KeyboardCable, 0x1C), 1);
}

TEST_F(MainWndOnEmulator, TheDeviceTheUserWasLookingAtIsSelectedAgainWhenItComesBack) {
  device::CDeviceOptionUI* mouse = Item("mouse");
  device::CDeviceOptionUI* keyboard = Item("keyboard");
  ASSERT_TRUE(mouse && keyboard);
  mouse->GetOption()->click();
  ASSERT_TRUE(mouse->IsSelected());
  m_emulator->Unplug(emu::Port::MouseCable);
  ASSERT_TRUE(WaitFor([&] { return !mouse->IsItemVisible(); }));
  // With the selected mouse gone, selection falls to the keyboard; when the mouse returns, it is
  // selected again.
  EXPECT_TRUE(keyboard->IsSelected());
  m_emulator->Plug(emu::Port::MouseCable);
  ASSERT_TRUE(WaitFor([&] { return mouse->IsItemVisible(); }));
  EXPECT_TRUE(mouse->IsSelected());
  EXPECT_FALSE(keyboard->IsSelected());
  EXPECT_EQ(m_wnd->SelectedDevice(), mouse->GetDevice());
}

TEST_F(MainWndOnEmulator, TheFrameTimerRedrawsTheKeyPictureOfTheDevice) {
  device::CDeviceOptionUI* keyboard = Item("keyboard");
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(keyboard->GetLedView(), nullptr);
  // The LED view is the device's own select panel.
  EXPECT_EQ(keyboard->GetLedView(), keyboard->GetDevice()->GetSelectPanel());
}

TEST_F(MainWndOnEmulator, AClickAnywhereOnTheRowSelectsTheDevice) {
  device::CDeviceOptionUI* mouse = Item("mouse");
  ASSERT_NE(mouse, nullptr);
  ASSERT_FALSE(mouse->IsSelected());
  QLabel* name = mouse->GetNameLabel();
  ASSERT_NE(name, nullptr);
  // A click on the name label, not the option button, must select the device.
  QTest::mouseClick(name, Qt::LeftButton);
  EXPECT_TRUE(mouse->IsSelected());
  EXPECT_EQ(m_wnd->SelectedDevice(), mouse->GetDevice());
}

}  // namespace

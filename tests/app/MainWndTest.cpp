#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "QtTestEnvironment.h"
#include "app/CMainWnd.h"
#include "app/Language.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "ui/ResourceManager.h"

namespace {

using app::CMainWnd;

// Records what reaches the framework's handling of a virtual window.
class Probe : public ui::NotifyRouter {
 public:
  QStringList seen;

 protected:
  bool HandleNotify(ui::Notify& msg) override {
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
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    QApplication::processEvents();  // "windowinit"
    QApplication::processEvents();
  }
  void TearDown() override { m_wnd.reset(); }

  unsigned Registered(const char* name) { return platform::RegisteredMessages::Register(name); }

  std::unique_ptr<CMainWnd> m_wnd;
};

TEST_F(MainWndTest, LayoutProvidesTheControlsTheWindowReliesOn) {
  for (const char* name : {"No_device_Link", "control_light_status", "setting_progress", "device_select_layout",
                           "device_power_switch", "device_switch", "closebtn", "maxbtn", "restorebtn", "minbtn",
                           "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"})
    EXPECT_NE(m_wnd->FindControl(name), nullptr) << name;
  EXPECT_EQ(m_wnd->FindControl("no_such_control"), nullptr);
}

TEST_F(MainWndTest, WindowShowsAfterTheFirstDiscoveryPassWithTheLanguageApplied) {
  EXPECT_TRUE(m_wnd->FirstShow());
  // Discovery runs on its own thread; the window comes forward when its first pass ends.
  for (int i = 0; i < 200 && !m_wnd->isVisible(); ++i) QTest::qWait(10);
  EXPECT_TRUE(m_wnd->isVisible());
  EXPECT_EQ(m_wnd->LanguageIndex(), 0);
  EXPECT_GT(m_wnd->ScreenWidth(), 0);
}

TEST_F(MainWndTest, CloseButtonKeepsTheWindowAlive) {
  auto* close = m_wnd->FindControl<QAbstractButton>("closebtn");
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(m_wnd->IsDestroyed());
  EXPECT_TRUE(m_wnd->PreviewHidden());
}

TEST_F(MainWndTest, LightStatusClickFlipsTheFlagAndItsText) {
  auto* status = m_wnd->FindControl<QAbstractButton>("control_light_status");
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(m_wnd->LightsControlled());
  status->click();
  EXPECT_FALSE(m_wnd->LightsControlled());
  EXPECT_EQ(status->text(), QStringLiteral("不控制灯光"));
  status->click();
  EXPECT_TRUE(m_wnd->LightsControlled());
  EXPECT_EQ(status->text(), QStringLiteral("控制灯光"));
}

struct Peer17Case {
  ui::WPARAM w;
  ui::LPARAM l;
  bool controlledAfter;
};

class MainWndPeer17 : public MainWndTest, public ::testing::WithParamInterface<Peer17Case> {};

TEST_P(MainWndPeer17, OnlyWParamOneChangesTheFlag) {
  const unsigned peer17 = Registered(platform::kPeerMessageNames[2]);
  m_wnd->HandleMessage(peer17, 1, 0);  // taken first, so a give-back is visible
  m_wnd->HandleMessage(peer17, GetParam().w, GetParam().l);
  EXPECT_EQ(m_wnd->LightsControlled(), GetParam().controlledAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWndPeer17,
                         ::testing::Values(Peer17Case{1, 1, true}, Peer17Case{1, 0, false}, Peer17Case{0, 1, false},
                                           Peer17Case{2, 1, false}));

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
  ASSERT_TRUE(m_wnd->AddVirtualWnd("probe", &probe));
  QWidget* control = m_wnd->FindControl("setbtn");
  control->setProperty("virtualwnd", "probe");
  for (const char* type : {"click_wpedit", "click_wpremove", "click_wpadd", "click_wpselect"})
    m_wnd->GetPaintManager().SendNotify(control, type);
  EXPECT_EQ(probe.seen, (QStringList{"click_wpadd", "click_wpselect"}));
  m_wnd->RemoveVirtualWnd("probe");
}

TEST_F(MainWndTest, ColourSliderValuesGoToTheirLabels) {
  // The labels live on device pages; give the window a pair to find.
  auto* slider = new QSlider(m_wnd.get());
  slider->setObjectName("G_light_slider");
  auto* label = new QLabel(m_wnd.get());
  label->setObjectName("G_light_label");
  m_wnd->GetPaintManager().SendNotify(slider, "valuechanged", 201);
  EXPECT_EQ(label->text(), "G 201");
}

TEST_F(MainWndTest, MenuExitEndsTheWindowAndOtherNamesDoNot) {
  QSignalSpy routed(m_wnd.get(), &CMainWnd::Routed);
  m_wnd->HandleMessage(ui::msg::kMenuCommand, reinterpret_cast<ui::WPARAM>(new QString("about_menu")), 0);
  EXPECT_FALSE(m_wnd->IsDestroyed());
  m_wnd->HandleMessage(ui::msg::kMenuCommand, reinterpret_cast<ui::WPARAM>(new QString("Exit")), 0);
  EXPECT_TRUE(m_wnd->IsDestroyed());
  ASSERT_EQ(routed.count(), 2);
  EXPECT_EQ(routed.at(1).at(2).toString(), "exit");
}

TEST_F(MainWndTest, ApplyingTheCurrentLanguageWritesNothing) {
  {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, platform::kProductName);
    settings.setValue("LANGUAGE", 4242);
    settings.sync();
  }
  m_wnd->ApplyLanguage(m_wnd->LanguageIndex());
  int id = 0;
  ASSERT_TRUE(app::Language::HasStoredId(&id));
  EXPECT_EQ(id, 4242);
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

}  // namespace

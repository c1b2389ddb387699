/*
 * Provides a test fixture that builds the real main window against an emulated keyboard on its
 * cable. SetUp plugs the keyboard into the emulator, installs the emulator's HID backend, loads
 * the skin resources and creates the window. It then waits until the keyboard is the selected
 * device and at least one report coded 0x29 has reached it. Tests then find controls on the
 * keyboard page by object name, act on them, and read back the received reports or the emulator's
 * memory.
 */
#pragma once
// The main window on the emulator with a plugged keyboard, for tests that
// drive a device page by control names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "app/Application.h"
#include "app/CMainWnd.h"
#include "device/CDeviceOptionUI.h"
#include "device/CQuorantUSBDevice.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/hid/HidBackend.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

namespace apptest {

class EmulatedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_emulator = emu::Emulator::Create();
    m_emulator->Plug(emu::Port::KeyboardCable);
    platform::hid::SetBackend(m_emulator->MakeBackend());
    app::RegisterControls();
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
    m_wnd = std::make_unique<app::CMainWnd>();
    ASSERT_TRUE(m_wnd->Create(nullptr, platform::kProductName, &why)) << why.toStdString();
    ASSERT_TRUE(WaitFor([this] { return Keyboard() && m_wnd->SelectedDevice() == Keyboard(); }))
        << m_wnd->StateReport().toStdString();
    // Tests begin only after at least one report with code 0x29 has reached the keyboard cable.
    ASSERT_TRUE(WaitFor([this] { return Sent(0x29) > 0; }));
  }
  void TearDown() override {
    // The window is destroyed before the backend is cleared, so it never runs without the backend
    // it was built on.
    m_wnd.reset();
    platform::hid::SetBackend(nullptr);
  }

  template <typename Pred>
  static bool WaitFor(Pred pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
      if (t.elapsed() > ms) return false;
      // qWait runs the event loop, so the window's queued signals and timers make progress while
      // the predicate is polled every 10 ms. The limit defaults to 5000 ms.
      QTest::qWait(10);
    }
    return true;
  }
  device::CQuorantUSBDevice* Keyboard() const {
    for (device::CDeviceOptionUI* item : m_wnd->ListItems())
      if (item->GetDevice() && item->GetDevice()->GetKindText() == QLatin1String("keyboard") && item->IsItemVisible())
        return item->GetDevice();
    return nullptr;
  }
  QWidget* Control(const char* name) const {
    return ui::PaintManager::FindSubControlByName(Keyboard(), QString::fromLatin1(name));
  }
  void Click(const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(Control(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // A user's choice of a combo item: the selection and its notification.
  void Choose(const char* name, int index) {
    auto* c = qobject_cast<QComboBox*>(Control(name));
    ASSERT_NE(c, nullptr) << name;
    ASSERT_LT(index, c->count()) << name;
    c->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated. Emitting it here imitates the signal that a
    // user's pick produces.
    emit c->activated(index);
  }
  int Sent(int code) const {
    int n = 0;
    // Counts the reports whose byte at index 3 equals the code, so each received report must hold
    // at least four bytes.
    for (const auto& r : m_emulator->ReceivedReports(emu::Port::KeyboardCable)) n += r[3] == code ? 1 : 0;
    return n;
  }

  std::shared_ptr<emu::Emulator> m_emulator;
  std::unique_ptr<app::CMainWnd> m_wnd;
};

}  // namespace apptest

/*
 * UseSkin points the resource manager at the skin folder, loads it and registers factories for the
 * two device control class names. It must therefore run before Build creates a layout that uses
 * those controls. Codes and WaitFor let a test read what the emulator received and let queued Qt
 * work finish.
 */
#pragma once
// Shared pieces of the device object and list item tests: a device whose
// receiver link check is the real one, the skin, and the emulator's reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "device/CQuorantUSBDevice.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"
#include "ui/ControlFactory.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace devtest {

class TestDevice : public device::CQuorantUSBDevice {
 public:
  bool IsReceiverLinked() override { return ReceiverLinkCheck(); }
  // Connect and ReadStatus only count their calls, so a test can check how often the device tried
  // each.
  void Connect() override { ++connects; }
  void ReadStatus() override { ++statusReads; }
  using CQuorantUSBDevice::OnDeviceNotification;
  int connects = 0;
  int statusReads = 0;
};

inline void UseSkin() {
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  // A failed ASSERT here returns from UseSkin only, which skips the registrations while the
  // calling test goes on.
  ASSERT_TRUE(rm.LoadResource("res.xml"));
  auto& factory = ui::ControlFactory::Instance();
  factory.RegistControl("CDeviceOptionUI", [] { return new device::CDeviceOptionUI(); });
  factory.RegistControl("CMpDevicePowerUI", [] { return new device::CMpDevicePowerUI(); });
}

template <typename T>
std::unique_ptr<T> Build(const char* layout, QWidget* parent = nullptr) {
  ui::DialogBuilder builder;
  QString why;
  QWidget* w = builder.Create(layout, parent, &why);
  // Both checks are EXPECT, so Build still returns on failure. It returns null when creation
  // failed, and it deletes a root of the wrong class and returns null. Otherwise the caller owns
  // the widget.
  EXPECT_NE(w, nullptr) << layout << ": " << why.toStdString();
  auto* typed = qobject_cast<T*>(w);
  EXPECT_NE(typed, nullptr) << layout << " root is not the expected class";
  if (!typed) delete w;
  return std::unique_ptr<T>(typed);
}

// Command codes (byte 3) of the reports a port received.
inline std::vector<int> Codes(const emu::Emulator& e, emu::Port port) {
  std::vector<int> codes;
  for (const auto& r : e.ReceivedReports(port)) codes.push_back(r[3]);
  return codes;
}

template <typename Pred>
bool WaitFor(Pred pred, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  // pred is checked before any waiting, so a condition that is already true returns at once.
  // Between checks Qt handles events for up to 10 ms.
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace devtest

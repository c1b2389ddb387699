#pragma once
// The keyboard page built from the shipped skin, with the tags the main
// window's creation callback knows, for the key map tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "emu/Emulator.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "platform/Folders.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace kbtest {

// One application for the program, made on first use unless the program
// already has one; home and data folders are private.
inline void EnsureApplication() {
  if (QApplication::instance()) return;
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_keyboard";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

inline void UseSkin() {
  EnsureApplication();
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  ASSERT_TRUE(rm.LoadResource("res.xml"));
}

class PageTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantKeyboardDevice"), Qt::CaseInsensitive) == 0)
      return new keyboard::CQuorantKeyboardDevice(parent);
    if (tag.compare(QLatin1String("DeviceKeyButton"), Qt::CaseInsensitive) == 0)
      return new keyboard::CDeviceKeyButtonUI(parent);
    return nullptr;
  }
};

inline std::unique_ptr<keyboard::CQuorantKeyboardDevice> BuildKeyboardPage() {
  PageTags tags;
  ui::DialogBuilder builder(&tags);
  QString why;
  QWidget* root = builder.Create("XML\\DeviceXml\\keyboarddevice.xml", nullptr, &why);
  EXPECT_NE(root, nullptr) << why.toStdString();
  auto* page = qobject_cast<keyboard::CQuorantKeyboardDevice*>(root);
  if (!page) delete root;
  return std::unique_ptr<keyboard::CQuorantKeyboardDevice>(page);
}

// The page set up as discovery sets up a keyboard on its cable, with its command link open on the
// emulator and no waits between retries.
inline ::testing::AssertionResult OpenOnCable(keyboard::CQuorantKeyboardDevice& page, emu::Emulator& emulator) {
  page.SetKindText("keyboard");
  page.SetKeyCount(170);
  page.SetLedCount(170);
  page.SetKindNumber(0);
  page.BuildPage();
  CommandLink& link = page.GetCommandLink();
  if (!link.CableChannel().Open(emulator.PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true, true,
                                true, false))
    return ::testing::AssertionFailure() << "the keyboard's command collection did not open";
  link.SetMode(1);
  link.SetSleeper([](int) {});
  link.SetOpened(true);
  return ::testing::AssertionSuccess();
}

}  // namespace kbtest

// One QApplication for the page tests (gtest_main owns main()), with the
// shipped skin so that layouts and language texts load.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/Folders.h"
#include "ui/ResourceManager.h"

namespace {
class HeadsetQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "test_devices";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    ASSERT_TRUE(rm.LoadResource("res.xml"));
  }
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HeadsetQtEnvironment);
}  // namespace

// One QApplication for the device tests that build pages and list items
// (gtest_main owns main()); created only when no other environment made one.
#include <gtest/gtest.h>

#include <QApplication>

namespace {
class DeviceQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "test_device";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new DeviceQtEnvironment);
}  // namespace

// One QApplication for the whole test program (gtest_main owns main()).
#include <gtest/gtest.h>

#include <QApplication>

namespace {
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "test_controls";
    static char* argv[] = {arg0, nullptr};
    // Kept until the process ends: windows freed late still need it.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
}  // namespace

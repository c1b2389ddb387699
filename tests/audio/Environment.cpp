/*
 * Registers the Qt test environment once for every test in this binary.
 */
#include "QtTestEnvironment.h"

namespace {
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new testenv::QtEnvironment);
}

/*
 * Registers the Qt test environment with GoogleTest during static initialization, so it covers
 * every test here.
 */
#include "QtTestEnvironment.h"

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new testenv::QtEnvironment);

/*
 * Defines the profiles logging category; only warnings and above pass by default.
 */
#include "profiles/ProfilesLog.h"

Q_LOGGING_CATEGORY(lcProfiles, "corvane.profiles", QtWarningMsg)

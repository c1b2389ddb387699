#pragma once
// Debug texts of the profile files; off unless QT_LOGGING_RULES enables corvane.profiles.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcProfiles)

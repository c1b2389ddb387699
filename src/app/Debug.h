#pragma once
// Debug texts of the application shell; off unless enabled with
// QT_LOGGING_RULES="corvane.*=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcNotify)

#pragma once
// Messages of the sound capture ("corvane.audio"): outages are warnings, shown
// once per outage; the rest is debug text.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)

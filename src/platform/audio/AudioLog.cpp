/*
 * Defines the audio log category; messages below warning level are hidden by default.
 */
#include "platform/audio/AudioLog.h"

Q_LOGGING_CATEGORY(lcAudio, "corvane.audio", QtWarningMsg)

/*
 * Defines the shell's two logging categories, each showing warnings by default.
 */
#include "app/Debug.h"

Q_LOGGING_CATEGORY(lcApp, "corvane.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNotify, "corvane.notify", QtWarningMsg)

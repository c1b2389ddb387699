#pragma once
// For scripts that drive the program by control names: with the logging
// category "corvane.ui.controls" at debug level, every window reports where
// its named buttons and combo boxes are on the screen ("control NAME at X Y",
// the centre) after it shows, moves or changes size. Silent otherwise.
#include <QLoggingCategory>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcControls)

namespace ui {

class ControlReport {
 public:
  // Reports the window's controls once events have settled.
  static void Schedule(QWidget* window);
  static void Report(const QWidget* window);
};

}  // namespace ui

#pragma once
// Start-up and shutdown around the main window's lifetime.
#include <string>
#include <vector>

class QApplication;

namespace app {

// Runs the program; returns the process exit status.
int RunApplication(int argc, char** argv);

// Registers the program's own control classes with the control factory.
void RegisterControls();

// The program's style and its theme (the skin's, else the built-in one).
void ApplyTheme(QApplication& app);

}  // namespace app

#pragma once
// The controls the main window creates for layout tags of the device pages
// (its creation callback): tags are compared without regard to case.
#include <QString>

class QWidget;

namespace app {

// A new control for the tag, or null when the tag is not a page control.
QWidget* CreatePageControl(const QString& tag, QWidget* parent);

}  // namespace app

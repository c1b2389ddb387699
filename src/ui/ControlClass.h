#pragma once
// The class name a control reports ("DeviceKeyButton" for CDeviceKeyButtonUI):
// its "class" property when a layout gives one, else its C++ class name
// without namespace, "C" prefix and "UI" suffix.
#include <QString>

class QWidget;

namespace ui {

QString ClassOf(const QWidget* w);

}  // namespace ui

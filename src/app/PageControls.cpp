#include "app/PageControls.h"

#include <QWidget>

#include "device/CComboEditContainerElementUI.h"
#include "devices/CQuorantHS6533Device.h"
#include "devices/CQuorantMouseDevice.h"
#include "devices/CQuorantMousePadDevice.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "keyboard/CQuorantKeyboardDevice.h"

namespace app {

namespace {
struct PageControl {
  const char* tag;
  QWidget* (*create)(QWidget* parent);
};

template <typename T>
QWidget* Make(QWidget* parent) {
  return new T(parent);
}

// Each feature adds its tag when its class exists.
const PageControl kPageControls[] = {
    {"DeviceKeyButton", &Make<keyboard::CDeviceKeyButtonUI>},
    {"ComboEditContainerElement", &Make<device::CComboEditContainerElementUI>},
    {"QuorantMousePadDevice", &Make<devices::CQuorantMousePadDevice>},
    {"QuorantHS6533Device", &Make<devices::CQuorantHS6533Device>},
    {"QuorantMouseDevice", &Make<devices::CQuorantMouseDevice>},
    {"QuorantKeyboardDevice", &Make<keyboard::CQuorantKeyboardDevice>},
};
}  // namespace

QWidget* CreatePageControl(const QString& tag, QWidget* parent) {
  for (const PageControl& c : kPageControls)
    if (tag.compare(QLatin1String(c.tag), Qt::CaseInsensitive) == 0) return c.create(parent);
  return nullptr;
}

}  // namespace app

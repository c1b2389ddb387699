/*
 * Maps a layout tag to a function that builds the matching widget under a given parent, so device
 * page layouts can name the controls they need. The table pairs each tag with a Make instantiation
 * for one control class. CreatePageControl scans the table in order and calls the first entry
 * whose tag matches. The tags in the table are all distinct, so their order decides nothing.
 */
#include "app/PageControls.h"

#include <QWidget>

#include "controls/CAudioRecordUI.h"
#include "controls/CCircleProgressUI.h"
#include "controls/CHandImgButtonUI.h"
#include "controls/CHandImgSelectButtonUI.h"
#include "controls/CSelectPanelUI.h"
#include "device/CComboEditContainerElementUI.h"
#include "devices/CQuorantHS6533Device.h"
#include "devices/CQuorantMouseDevice.h"
#include "devices/CQuorantMousePadDevice.h"
#include "devices/CShootControlUI.h"
#include "editors/CKeySetControlUI.h"
#include "editors/CMacroControlUI.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "profiles/CDeviceProfileUI.h"
#include "keyboard/CQuorantKeyboardDevice.h"

namespace app {

namespace {
// One table row holds the tag as layouts write it and the builder for its control.
struct PageControl {
  const char* tag;
  QWidget* (*create)(QWidget* parent);
};

// Each control class gets one builder, so every row can hold a plain function pointer of the same
// type.
template <typename T>
QWidget* Make(QWidget* parent) {
  return new T(parent);
}

// Each feature adds its tag when its class exists.
const PageControl kPageControls[] = {
    {"CircleProgress", &Make<controls::CCircleProgressUI>},
    {"SelectPanel", &Make<controls::CSelectPanelUI>},
    {"HandImgButton", &Make<controls::CHandImgButtonUI>},
    {"AudioRecord", &Make<controls::CAudioRecordUI>},
    {"HandImgSelectButton", &Make<controls::CHandImgSelectButtonUI>},
    {"DeviceKeyButton", &Make<keyboard::CDeviceKeyButtonUI>},
    {"ComboEditContainerElement", &Make<device::CComboEditContainerElementUI>},
    {"QuorantMousePadDevice", &Make<devices::CQuorantMousePadDevice>},
    {"QuorantHS6533Device", &Make<devices::CQuorantHS6533Device>},
    {"QuorantMouseDevice", &Make<devices::CQuorantMouseDevice>},
    {"QuorantKeyboardDevice", &Make<keyboard::CQuorantKeyboardDevice>},
    {"KeySetControl", &Make<editors::CKeySetControlUI>},
    {"DeviceProfile", &Make<profiles::CDeviceProfileUI>},
    {"MacroSetControlUI", &Make<editors::CMacroControlUI>},
    {"ShootControl", &Make<devices::CShootControlUI>},
};
}  // namespace

QWidget* CreatePageControl(const QString& tag, QWidget* parent) {
  // Case is ignored, so "selectpanel" and "SELECTPANEL" both build a CSelectPanelUI, and the scan
  // is linear over the 15 rows.
  for (const PageControl& c : kPageControls)
    if (tag.compare(QLatin1String(c.tag), Qt::CaseInsensitive) == 0) return c.create(parent);
  // An unknown or empty tag builds nothing.
  return nullptr;
}

}  // namespace app

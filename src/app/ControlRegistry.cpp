// The control classes layouts may name. Each feature adds its row when its
// class exists, in this order: CCircleProgressUI, CChartViewUI, CWndUI,
// CSelectPanelUI, CDeviceKeyButtonUI, CCloudShareListItemUI,
// CUpdateInfoListItemUI, CDeviceOptionUI, CMpDevicePowerUI,
// CComboEditContainerElementUI, CHandImgButtonUI, CHandImgSelectButtonUI,
// CRedioMacroButtonUI, CAudioRecordUI, CLightControlUI, CMacroControlUI,
// CKeySetControlUI, CDeviceProfileUI, CShootControlUI, CMagicControlUI,
// CVoice6533ControlUI, CQuorantUSBDevice, CQuorantMousePadDevice,
// CQuorantHS6533Device.
#include <QWidget>
#include <vector>

#include "app/Application.h"
#include "controls/CAudioRecordUI.h"
#include "controls/CChartViewUI.h"
#include "controls/CCircleProgressUI.h"
#include "controls/CCloudShareListItemUI.h"
#include "controls/CColorPaletteUI.h"
#include "controls/CHandImgButtonUI.h"
#include "controls/CHandImgSelectButtonUI.h"
#include "controls/CSelectPanelUI.h"
#include "controls/CWndUI.h"
#include "device/CComboEditContainerElementUI.h"
#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "device/CQuorantUSBDevice.h"
#include "devices/CQuorantHS6533Device.h"
#include "devices/CQuorantMousePadDevice.h"
#include "editors/CLightControlUI.h"
#include "editors/CKeySetControlUI.h"
#include "editors/CMacroControlUI.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "keyboard/screen/ScreenCanvas.h"
#include "profiles/CDeviceProfileUI.h"
#include "ui/ControlFactory.h"

namespace app {

namespace {
// Pairs a class name that layouts use with a function returning a fresh widget of that class.
struct Registration {
  const char* name;
  QWidget* (*create)();
};

// Returns a new default-constructed T as a QWidget pointer; each listed class must be
// default-constructible and convert to QWidget. The caller receives the new object and decides its
// owner.
template <typename T>
QWidget* Make() {
  return new T();
}

// Built during static initialisation; each row's string is the name a layout gives, and the rows
// are handed to the factory in this order.
const std::vector<Registration> kControls = {
    {"CCircleProgressUI", &Make<controls::CCircleProgressUI>},
    {"CChartViewUI", &Make<controls::CChartViewUI>},
    {"CWndUI", &Make<controls::CWndUI>},
    {"CSelectPanelUI", &Make<controls::CSelectPanelUI>},
    {"CDeviceKeyButtonUI", &Make<keyboard::CDeviceKeyButtonUI>},
    {"CCloudShareListItemUI", &Make<controls::CCloudShareListItemUI>},
    {"CDeviceOptionUI", &Make<device::CDeviceOptionUI>},
    {"CMpDevicePowerUI", &Make<device::CMpDevicePowerUI>},
    {"CComboEditContainerElementUI", &Make<device::CComboEditContainerElementUI>},
    {"CHandImgButtonUI", &Make<controls::CHandImgButtonUI>},
    {"CHandImgSelectButtonUI", &Make<controls::CHandImgSelectButtonUI>},
    {"CAudioRecordUI", &Make<controls::CAudioRecordUI>},
    {"CLightControlUI", &Make<editors::CLightControlUI>},
    {"CKeySetControlUI", &Make<editors::CKeySetControlUI>},
    {"CDeviceProfileUI", &Make<profiles::CDeviceProfileUI>},
    {"CMacroControlUI", &Make<editors::CMacroControlUI>},
    {"CQuorantUSBDevice", &Make<device::CQuorantUSBDevice>},
    {"CQuorantMousePadDevice", &Make<devices::CQuorantMousePadDevice>},
    {"CQuorantHS6533Device", &Make<devices::CQuorantHS6533Device>},
    {"CColorPaletteUI", &Make<controls::CColorPaletteUI>},
    {"ScreenCanvas", &Make<keyboard::ScreenCanvas>},
};
}  // namespace

// Walks the table in order, handing each name and its creation function to the ControlFactory
// singleton.
void RegisterControls() {
  for (const Registration& r : kControls) ui::ControlFactory::Instance().RegistControl(r.name, r.create);
}

}  // namespace app

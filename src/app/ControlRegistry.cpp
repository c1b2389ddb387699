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
#include "ui/ControlFactory.h"

namespace app {

namespace {
struct Registration {
  const char* name;
  QWidget* (*create)();
};

const std::vector<Registration> kControls = {};
}  // namespace

void RegisterControls() {
  for (const Registration& r : kControls) ui::ControlFactory::Instance().RegistControl(r.name, r.create);
}

}  // namespace app

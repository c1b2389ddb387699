// The mouse page's controls: DPI stages, stage colours, polling rate and
// pointer values. Each handler finds the selected mouse and hands it the change.
#include "app/CMainWnd.h"
#include "devices/CQuorantMouseDevice.h"
#include "windows/CColorSelectWnd.h"

namespace app {

namespace {
devices::CQuorantMouseDevice* AsMouse(device::CQuorantUSBDevice* d) {
  return qobject_cast<devices::CQuorantMouseDevice*>(d);
}
}  // namespace

void CMainWnd::OnMouseControl(ui::Notify& msg, int) {
  if (auto* mouse = AsMouse(SelectedDevice()))
    mouse->OnPageControl(msg.type, msg.senderName, static_cast<int>(msg.wParam));
}

void CMainWnd::OnDpiColour(ui::Notify&, int index) {
  auto* mouse = AsMouse(SelectedDevice());
  if (!mouse) return;
  const int current = mouse->GetStageColour(index);
  if (current < 0) return;
  uint32_t colour = 0xFF000000u | static_cast<uint32_t>(current);
  if (windows::CColorSelectWnd::Pick(this, m_pm.GetDPI(), &colour) != windows::CColorSelectWnd::kResultChosen) return;
  mouse->SetStageColour(index, colour & 0xFFFFFF);
}

}  // namespace app

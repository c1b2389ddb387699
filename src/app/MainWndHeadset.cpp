// The headset's sound controls: the device does the work; a refused curve
// save is told here.
#include "app/CMainWnd.h"
#include "devices/CQuorantHS6533Device.h"

namespace app {

void CMainWnd::OnHeadsetControl(ui::Notify& msg, int index) {
  auto* headset = qobject_cast<devices::CQuorantHS6533Device*>(SelectedDevice());
  if (!headset) return;
  if (const char* text = headset->OnSoundControl(msg.senderName, index)) Tell(text);
}

}  // namespace app

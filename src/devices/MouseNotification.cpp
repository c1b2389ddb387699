/*
 * Sorts a notification code into an action; codes 0x10xy and 0x11xy carry the profile in their low
 * nibble, and 0x11xy also the stage.
 */
#include "devices/MouseNotification.h"

namespace devices {

MouseNotification MouseNotification::Classify(uint16_t code) {
  MouseNotification n;
  if (code == kReload) {
    n.action = Action::Reload;
  } else if (code == kReactive) {
    n.action = Action::Reactive;
  } else if (code > kReload && (code >> 8 == 0x10 || code >> 8 == 0x11)) {
    n.action = Action::ProfileSwitch;
    n.profile = code & 0x0F;
    const int stage = (code >> 4) & 0x0F;
    // Example: 0x1123 gives profile 3, stage 2; 0x1173 keeps stage -1.
    if (code >> 8 == 0x11 && stage < 5) n.stage = stage;
  }
  return n;
}

}  // namespace devices

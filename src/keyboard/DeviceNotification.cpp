/*
 * Turns a notification code into an action: the two exact codes are tested first, then the high
 * byte picks the action and the low byte supplies its parameter; any other code stays Ignored with
 * every field zero.
 */
#include "keyboard/DeviceNotification.h"

namespace keyboard {

DeviceNotification DeviceNotification::Classify(uint16_t code) {
  DeviceNotification n;
  const int high = code >> 8;
  const int low = code & 0xFF;
  if (code == kReload) {
    n.action = Action::Reload;
  } else if (code == kProfileChanged) {
    n.action = Action::ProfileChanged;
  } else if (high == 0x05) {
    n.action = Action::KeyPress;
    n.matrix = low;
  } else if (high == 0x06) {
    n.action = Action::KeyRelease;
    n.matrix = low;
  } else if (high == 0x10) {
    n.action = Action::ProfileSwitch;
    n.profile = low & 0x0F;
  } else if (high == 0x11) {
    n.action = Action::ProfileSwitchSecond;
    n.profile = low & 0x0F;
    // e.g. 0x1123 gives profile 3 and second-level value 2.
    n.second = low >> 4;
  }
  return n;
}

}  // namespace keyboard

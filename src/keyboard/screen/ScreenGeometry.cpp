/*
 * Copies the screen's width, height and transposition from the device information, without
 * validating them.
 */
#include "keyboard/screen/ScreenGeometry.h"

#include "keyboard/DeviceInfo.h"

namespace keyboard {

ScreenGeometry ScreenGeometry::FromInfo(const DeviceInfo& info) {
  return ScreenGeometry{info.ScreenWidth(), info.ScreenHeight(), info.IsScreenTransposed()};
}

}  // namespace keyboard

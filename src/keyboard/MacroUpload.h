#pragma once
// Sends the macro memory image to the keyboard.
#include <vector>

#include "editors/MacroBlob.h"

class CommandLink;

namespace keyboard {

class DeviceSetup;

class MacroUpload {
 public:
  // The device did not take the image (a failed write or an unplug).
  static constexpr int kWriteFailed = -2;

  // Re-reads the information block when open; when the blob exceeds the
  // macro memory returns Overflow and sends nothing; else sends it in a
  // configuration bracket and returns 0 (also when the link is closed), or
  // kWriteFailed when the open link did not take it.
  static int Upload(CommandLink& link, DeviceSetup& setup, const std::vector<editors::MacroBlob::Macro>& macros);
};

}  // namespace keyboard

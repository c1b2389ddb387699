/*
 * Checks the macros against the keyboard's macro memory and writes their built image over the link
 * inside a configuration bracket; with the link closed the size check runs but nothing is sent.
 */
#include "keyboard/MacroUpload.h"

#include "device/CommandLink.h"
#include "keyboard/DeviceSetup.h"

namespace keyboard {

using editors::MacroBlob;

int MacroUpload::Upload(CommandLink& link, DeviceSetup& setup, const std::vector<MacroBlob::Macro>& macros) {
  if (link.IsOpened()) setup.ReadInformation(link);
  const int64_t total = MacroBlob::TotalLength(macros);
  const int over = MacroBlob::Overflow(total, setup.Info().MacroMemory());
  if (over != 0) return over;
  const std::vector<uint8_t> blob = MacroBlob::Build(macros);
  if (blob.empty()) return MacroBlob::kNoMemory;
  if (!link.IsOpened()) return 0;
  link.BeginConfiguration();
  const int written = link.WriteMacroData(blob.data(), static_cast<int>(blob.size()));
  // The bracket is closed whether or not the write succeeded.
  link.EndConfiguration();
  return written == CommandLink::kSuccess ? 0 : kWriteFailed;
}

}  // namespace keyboard

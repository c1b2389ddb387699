#include "keyboard/StatusRecord.h"

#include "device/CommandLink.h"

namespace keyboard {

int StatusRecord::Poll(CommandLink& link, bool windowHidden) {
  if (!link.IsOpened() || windowHidden) return kNotPolled;
  // On the cable the check passes without a command.
  int result = link.CheckLink();
  if (result != CommandLink::kSuccess) return result;
  Bytes bytes{};
  result = link.ReadStatusBytes(0, bytes.data(), kLength);
  if (result != CommandLink::kSuccess) return result;
  bytes[3] = link.IsReceiverMode() ? 1 : 0;
  m_bytes = bytes;
  return result;
}

}  // namespace keyboard

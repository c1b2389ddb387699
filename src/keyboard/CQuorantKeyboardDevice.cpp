#include "keyboard/CQuorantKeyboardDevice.h"

#include "device/CMpDevicePowerUI.h"
#include "ui/Messenger.h"

namespace keyboard {

CQuorantKeyboardDevice::CQuorantKeyboardDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
}

CQuorantKeyboardDevice::~CQuorantKeyboardDevice() = default;

void CQuorantKeyboardDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantKeyboardDevice::BuildPageContent() { CQuorantUSBDevice::BuildPage(); }

void CQuorantKeyboardDevice::Connect() {
  // First synchronisation. Key tables, configuration record, profile and
  // lighting threads join here as those features arrive.
  ReadDeviceInformationBlock();
}

void CQuorantKeyboardDevice::ReadStatus() {
  CommandLink& link = GetCommandLink();
  if (!link.IsOpened() || IsWindowHidden()) return;
  // On the cable the check passes without a command.
  if (link.CheckLink() != CommandLink::kSuccess) return;
  uint8_t status[kStatusLength] = {};
  if (link.ReadStatusBytes(0, status, kStatusLength) != CommandLink::kSuccess) return;
  status[3] = link.IsReceiverMode() ? 1 : 0;
  if (device::CMpDevicePowerUI* power = GetPowerWidget()) power->ShowStatus(status, kStatusLength);
  if (const ui::HWND main = GetMainWindow()) ui::Messenger::Send(main, kPowerStatusMessage, status[4]);
}

}  // namespace keyboard

/*
 * Runs the six-byte status read on the device's command worker and, when it succeeds, passes the
 * bytes to the power display and sends byte 4 to the main window. The read step and the completion
 * step share one heap buffer through a shared pointer, so the buffer outlives Run and is filled
 * before the completion step reads it.
 */
#include "devices/PowerStatusJob.h"

#include <memory>

#include "device/CMpDevicePowerUI.h"
#include "device/CQuorantUSBDevice.h"
#include "ui/Messenger.h"

namespace devices {

PowerStatusJob::Bytes PowerStatusJob::Normalised(const Bytes& read, bool receiver) {
  Bytes b = read;
  // Byte 0 is the battery figure; a read of 120, for example, is shown as 100.
  if (b[0] > 100) b[0] = 100;
  b[3] = receiver ? 1 : 0;
  return b;
}

void PowerStatusJob::Run(device::CQuorantUSBDevice& device) {
  if (!device.GetCommandLink().IsOpened()) return;
  auto status = std::make_shared<Bytes>();
  device.RunCommand(
      nullptr,
      [&device, status](const platform::Event&) {
        CommandLink& link = device.GetCommandLink();
        // Normalised runs whatever the result; the completion step drops the bytes unless the read
        // returned kSuccess.
        const int result = link.ReadStatusBytes(0, status->data(), kLength);
        *status = Normalised(*status, link.IsReceiverMode());
        return result;
      },
      [&device, status](int result) {
        if (result != CommandLink::kSuccess) return;
        if (device::CMpDevicePowerUI* power = device.GetPowerWidget()) power->ShowStatus(status->data(), kLength);
        if (const ui::HWND main = device.GetMainWindow())
          ui::Messenger::Send(main, device::CQuorantUSBDevice::kPowerStatusMessage, (*status)[4]);
      },
      "status");
}

}  // namespace devices

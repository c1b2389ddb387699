#include "devices/CQuorantMousePadDevice.h"

namespace devices {

CQuorantMousePadDevice::CQuorantMousePadDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
}

CQuorantMousePadDevice::~CQuorantMousePadDevice() = default;

void CQuorantMousePadDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantMousePadDevice::BuildPageContent() { CQuorantUSBDevice::BuildPage(); }

void CQuorantMousePadDevice::Connect() {
  // First synchronisation; the settings block and the light thread join here with the mousepad's features.
  ReadDeviceInformationJob();
}

}  // namespace devices

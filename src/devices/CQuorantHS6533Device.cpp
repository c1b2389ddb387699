#include "devices/CQuorantHS6533Device.h"

namespace devices {

CQuorantHS6533Device::CQuorantHS6533Device(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
}

CQuorantHS6533Device::~CQuorantHS6533Device() = default;

void CQuorantHS6533Device::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantHS6533Device::BuildPageContent() { CQuorantUSBDevice::BuildPage(); }

void CQuorantHS6533Device::Connect() {
  // First synchronisation; the settings block and the light thread join here with the headset's features.
  ReadDeviceInformationJob();
}

}  // namespace devices

#include "devices/CQuorantMouseDevice.h"

namespace devices {

CQuorantMouseDevice::CQuorantMouseDevice(QWidget* parent) : CQuorantUSBDevice(parent) {
  setProperty("class", GetClass());
}

CQuorantMouseDevice::~CQuorantMouseDevice() = default;

void CQuorantMouseDevice::BuildPage() {
  ListenToPaintManager();
  BuildPageContent();
}

void CQuorantMouseDevice::BuildPageContent() { CQuorantUSBDevice::BuildPage(); }

void CQuorantMouseDevice::Connect() {
  // First synchronisation; the settings blocks and the button table join here with the mouse's features.
  ReadDeviceInformationJob();
}

}  // namespace devices

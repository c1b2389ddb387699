#pragma once
// The mousepad's device object and page. For now it connects by reading the
// device information; its lighting block and the charging display come with their features.
#include "device/CQuorantUSBDevice.h"

namespace devices {

class CQuorantMousePadDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  explicit CQuorantMousePadDevice(QWidget* parent = nullptr);
  ~CQuorantMousePadDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantMousePadDevice"); }
  void BuildPage() override;
  void Connect() override;

  virtual void BuildPageContent();

 protected:
  // A reload request of the mousepad waits longer, and its reader is given longer to stop.
  int ReloadDelayMs() const override { return 500; }
  int ReaderStopMs() const override { return 1000; }
};

}  // namespace devices

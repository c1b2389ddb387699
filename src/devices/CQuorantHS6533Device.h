#pragma once
// The headset's device object and page. For now it connects by reading the
// device information; its light, equaliser and microphone settings come with their features.
#include "device/CQuorantUSBDevice.h"

namespace devices {

class CQuorantHS6533Device : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  explicit CQuorantHS6533Device(QWidget* parent = nullptr);
  ~CQuorantHS6533Device() override;

  QString GetClass() const override { return QStringLiteral("QuorantHS6533Device"); }
  void BuildPage() override;
  void Connect() override;

  virtual void BuildPageContent();

 protected:
  // A reload request of the headset waits longer, and its reader is given longer to stop.
  int ReloadDelayMs() const override { return 500; }
  int ReaderStopMs() const override { return 1000; }
};

}  // namespace devices

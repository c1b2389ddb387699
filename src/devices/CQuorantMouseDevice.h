#pragma once
// The mouse's device object and page. For now it connects by reading the
// device information; DPI, buttons, lighting and macros come with their features.
#include "device/CQuorantUSBDevice.h"

namespace devices {

class CQuorantMouseDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  explicit CQuorantMouseDevice(QWidget* parent = nullptr);
  ~CQuorantMouseDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantMouseDevice"); }
  void BuildPage() override;
  void Connect() override;
  bool IsReceiverLinked() override { return ReceiverLinkCheck(); }
  // The ninth number of the kind table, kept only by the mouse.
  void SetMouseNumber(int n) override { m_mouseNumber = n; }
  int GetMouseNumber() const { return m_mouseNumber; }

  virtual void BuildPageContent();

 private:
  int m_mouseNumber = -1;
};

}  // namespace devices

#pragma once
// The keyboard's device object and page. For now it connects by reading the
// device information and reports its power status; profiles, key map,
// lighting and notification readers come with their own features.
#include "device/CQuorantUSBDevice.h"

namespace keyboard {

class CQuorantKeyboardDevice : public device::CQuorantUSBDevice {
  Q_OBJECT
 public:
  static constexpr int kStatusLength = 6;

  explicit CQuorantKeyboardDevice(QWidget* parent = nullptr);
  ~CQuorantKeyboardDevice() override;

  QString GetClass() const override { return QStringLiteral("QuorantKeyboardDevice"); }
  void BuildPage() override;
  void Connect() override;
  // Status record (command 0x1A): only while opened, shown and reachable.
  void ReadStatus() override;
  bool IsReceiverLinked() override { return ReceiverLinkCheck(); }

  // Binds the page's controls (run once from BuildPage).
  virtual void BuildPageContent();
};

}  // namespace keyboard

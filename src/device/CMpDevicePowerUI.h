#pragma once
// The small status control of a device: battery level, charging state,
// wireless link and, for the mousepad, the phone lying on its charging pad.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>

class QLabel;
class QProgressBar;

namespace device {

class CMpDevicePowerUI : public QWidget {
  Q_OBJECT
 public:
  static constexpr size_t kStatusBufferSize = 64;

  explicit CMpDevicePowerUI(QWidget* parent = nullptr);

  QString GetClass() const { return QStringLiteral("MpDevicePower"); }

  // The owner's device type (1 keyboard, 2 mouse, 3 mousepad, 7 headset) and a value it keeps here.
  void SetOwner(int kind, int value);
  int GetOwnerKind() const { return m_ownerKind; }
  int GetOwnerValue() const { return m_ownerValue; }
  void SetWirelessCapable(bool capable) { m_wirelessCapable = capable; }
  bool IsWirelessCapable() const { return m_wirelessCapable; }

  // Shows status bytes 0-5 (battery %, charge state, -, wireless, -, phone
  // type). At most 64 bytes are kept, the rest of the buffer is zero. False,
  // showing nothing, when a child of the control is missing.
  bool ShowStatus(const uint8_t* bytes, size_t length);
  const std::array<uint8_t, kStatusBufferSize>& GetStatus() const { return m_status; }
  // A status has been shown since the control was made (the bytes are zeros before).
  bool HasStatus() const { return m_hasStatus; }
  // Shows or hides the whole status layout.
  void ShowStatusLayout(bool show);

  // Texts and images of the charge states and phone types.
  static QString ChargeImage(int state);  // empty for an unknown state
  static QString PhoneTextId(int phoneType);
  static QString PhoneImage(int phoneType);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool LookUp();
  static void SetImage(QLabel* label, const QString& image);

  int m_ownerKind = 0;
  int m_ownerValue = 0;
  bool m_wirelessCapable = false;
  bool m_hasStatus = false;
  std::array<uint8_t, kStatusBufferSize> m_status{};
  QPointer<QLabel> m_value;
  QPointer<QWidget> m_wireless;
  QPointer<QProgressBar> m_progress;
  QPointer<QLabel> m_chargeState;
  QPointer<QLabel> m_phoneType;
  QPointer<QWidget> m_statusLayout;
};

}  // namespace device

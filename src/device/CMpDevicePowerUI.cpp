/*
 * Shows a device's status bytes in a small panel. ShowStatus copies up to 64 bytes into the kept
 * buffer, finds the named child labels and bar, and then writes the battery level, the charge
 * picture, the wireless mark for keyboards and mice, and the phone line for the mousepad. Which of
 * these parts apply depends on the owner kind, so SetOwner has to come before ShowStatus. The
 * static lookups turn charge states and phone types into resource names, and a press on the
 * control raises a select-changed notification.
 */
#include "device/CMpDevicePowerUI.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <algorithm>
#include <cstring>

#include "device/InterfaceTable.h"
#include "ui/Notify.h"
#include "ui/NotifyPump.h"
#include "ui/ResourceManager.h"

namespace device {

namespace {
struct PhoneLook {
  int type;
  const char* textId;
  const char* image;
};
// Searched one entry at a time by type; any phone type not listed here, including 0, falls back to
// kNoPhone.
constexpr PhoneLook kPhones[] = {
    {1, "Phone_type_iphone", "power/Phone_type_iphone.png"},
    {2, "Phone_type_samsung", "power/Phone_type_samsung.png"},
    {3, "Phone_type_other", "power/Phone_type_other.png"},
};
constexpr PhoneLook kNoPhone = {0, "Phone_type_no_device", "power/Phone_type_no_device.png"};
// Indexed directly by the charge-state byte, so only states 0, 1 and 2 have a picture.
constexpr const char* kChargeImages[] = {"power/powered.png", "power/powering.png", "power/power.png"};
}  // namespace

CMpDevicePowerUI::CMpDevicePowerUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }

void CMpDevicePowerUI::SetOwner(int kind, int value) {
  m_ownerKind = kind;
  m_ownerValue = value;
  // Only the mousepad charges a phone; other owners show no phone line at all.
  if (!m_phoneType) m_phoneType = findChild<QLabel*>("device_phone_type");
  // If the child does not exist yet, the find fails and its visibility is left as it was.
  if (m_phoneType) m_phoneType->setVisible(kind == kTypeMousePad);
}

QString CMpDevicePowerUI::ChargeImage(int state) {
  // For example, state 2 gives "power/power.png", while 3 or -1 gives an empty string, which
  // ShowStatus reads as an unknown state.
  if (state < 0 || state >= static_cast<int>(std::size(kChargeImages))) return {};
  return QString::fromLatin1(kChargeImages[state]);
}

QString CMpDevicePowerUI::PhoneTextId(int phoneType) {
  for (const PhoneLook& p : kPhones)
    if (p.type == phoneType) return QString::fromLatin1(p.textId);
  return QString::fromLatin1(kNoPhone.textId);
}

QString CMpDevicePowerUI::PhoneImage(int phoneType) {
  for (const PhoneLook& p : kPhones)
    if (p.type == phoneType) return QString::fromLatin1(p.image);
  return QString::fromLatin1(kNoPhone.image);
}

bool CMpDevicePowerUI::LookUp() {
  // Each pointer is searched for only while it is null. A QPointer goes null when its child is
  // destroyed, so the next call searches again. All five children must be found.
  if (!m_value) m_value = findChild<QLabel*>("device_power_value");
  if (!m_wireless) m_wireless = findChild<QWidget*>("device_wuxian_logo");
  if (!m_progress) m_progress = findChild<QProgressBar*>("device_Power_progress");
  if (!m_chargeState) m_chargeState = findChild<QLabel*>("device_power_status");
  if (!m_phoneType) m_phoneType = findChild<QLabel*>("device_phone_type");
  return m_value && m_wireless && m_progress && m_chargeState && m_phoneType;
}

void CMpDevicePowerUI::SetImage(QLabel* label, const QString& image) {
  // A background picture, so that a label can show its text beside it.
  label->setProperty("bkimage", image);
  const QString path = ui::ResourceManager::Instance().ResolvePath(image);
  label->setStyleSheet(QString("background-image: url(\"%1\"); background-repeat: no-repeat; "
                               "background-position: left center;")
                           .arg(path));
}

bool CMpDevicePowerUI::ShowStatus(const uint8_t* bytes, size_t length) {
  // Zeroing first keeps a shorter input from leaving bytes of the previous status. With length 6,
  // bytes 0 to 5 are copied and 6 to 63 stay zero; with length 100, only 64 bytes are copied.
  m_status.fill(0);
  if (bytes) std::memcpy(m_status.data(), bytes, std::min(length, kStatusBufferSize));
  // This is set before the children are looked up, so it records that bytes arrived even when
  // nothing could be shown.
  m_hasStatus = bytes && length > 0;
  if (!LookUp()) return false;

  // The bar fills from the other end; a level above 100 is shown as full.
  const int level = std::min<int>(m_status[0], 100);
  m_progress->setRange(0, 100);
  m_progress->setValue(100 - level);
  ui::ResourceManager::Instance().SetControlText(m_value, QString::asprintf("%d%s", level, "%"));

  // For any other owner the wireless logo keeps whatever visibility it had.
  if (m_ownerKind == kTypeKeyboard || m_ownerKind == kTypeMouse) m_wireless->setVisible(m_status[3] == 1);

  // An unknown charge state keeps the previous picture.
  const QString charge = ChargeImage(m_status[1]);
  if (!charge.isEmpty()) SetImage(m_chargeState, charge);
  m_progress->setVisible(true);

  // Byte 5 picks both the text id and the picture of the phone line.
  if (m_ownerKind == kTypeMousePad) {
    ui::ResourceManager::Instance().SetControlTextId(m_phoneType, PhoneTextId(m_status[5]));
    SetImage(m_phoneType, PhoneImage(m_status[5]));
  }
  return true;
}

void CMpDevicePowerUI::ShowStatusLayout(bool show) {
  if (!m_statusLayout) m_statusLayout = findChild<QWidget*>("device_power_Layout");
  if (m_statusLayout) m_statusLayout->setVisible(show);
}

void CMpDevicePowerUI::mousePressEvent(QMouseEvent* e) {
  ui::SendNotify(this, ui::notify::kSelectChanged);
  QWidget::mousePressEvent(e);
}

}  // namespace device

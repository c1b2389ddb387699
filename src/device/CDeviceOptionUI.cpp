/*
 * Represents one device in the device list as a checkable option button, with images and name text
 * chosen by device type. When checked, the option shows a bound page in a stacked widget and
 * raises "selectchanged". The item also drives the device's connection through single-shot timers
 * keyed by id: connect, LED frame, status, keep-alive, link watch and reload. Every firing goes
 * through OnTimer, which stops the timer and re-arms it only while the work should go on. Receiver
 * checks run on the device's worker through RunCommand and report back through guarded callbacks
 * that may show or hide the item.
 */
#include "device/CDeviceOptionUI.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>

#include "device/CQuorantUSBDevice.h"
#include "device/DeviceKind.h"
#include "ui/Messenger.h"
#include "ui/NotifyPump.h"
#include "ui/OptionGroup.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcDeviceItem, "corvane.device.item", QtWarningMsg)

namespace device {

namespace {
// Marks table rows that match a type whatever its variant.
constexpr int kAnyVariant = -1;

struct ItemLook {
  int type;
  int variant;  // kAnyVariant: every variant
  const char* normal;
  const char* selected;
  const char* nameTextId;
};

// Images and name texts of the option by device type.
constexpr ItemLook kItemLooks[] = {
    {1, kAnyVariant, "common/device_ico/kb_device_normal.png", "common/device_ico/kb_device_selected.png",
     "kb_device_name_text"},
    {2, kAnyVariant, "common/device_ico/ms_device_normal.png", "common/device_ico/ms_device_selected.png",
     "ms_device_name_text"},
    {3, 1, "common/device_ico/soft_mp_device_normal.png", "common/device_ico/soft_mp_device_selected.png",
     "soft_mp_device_name_text"},
    {3, 0, "common/device_ico/hard_mp_device_normal.png", "common/device_ico/hard_mp_device_selected.png",
     "hard_mp_device_name_text"},
    {4, kAnyVariant, "common/device_ico/hd_device_normal.png", "common/device_ico/hd_device_selected.png",
     "hd_device_name_text"},
    {7, kAnyVariant, "common/device_ico/hd_device_normal.png", "common/device_ico/hd_device_selected.png",
     "hd_device_name_text"},
    {5, kAnyVariant, "common/device_ico/hub_device_normal.png", "common/device_ico/hub_device_selected.png",
     "hub_device_name_text"},
};
// Used for any type, or type and variant pair, that the table does not list; for example type 6.
constexpr ItemLook kUnknownLook = {0, kAnyVariant, "common/device_ico/unknow_device_normal.png",
                                   "common/device_ico/unknow_device_selected.png", "unknow_device_name_text"};
// The mouse pad type is the only one listed per variant, with rows for 0 and 1 only.
constexpr int kMousePadType = 3;
}  // namespace

CDeviceOptionUI::CDeviceOptionUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }

CDeviceOptionUI::~CDeviceOptionUI() = default;

// The device is handed this item so it can refer back to it; a null device only clears the link
// here.
void CDeviceOptionUI::SetDevice(CQuorantUSBDevice* device) {
  m_device = device;
  if (device) device->SetListItem(this);
}

CQuorantUSBDevice* CDeviceOptionUI::GetDevice() const { return m_device; }

// The "device_select" child is looked up lazily, and the lookup is repeated while none is held.
// Finding a button resets the connection flag, so each button found is made checkable and
// connected to toggled exactly once.
QAbstractButton* CDeviceOptionUI::GetOption() {
  if (!m_option) {
    m_option = findChild<QAbstractButton*>("device_select");
    m_optionConnected = false;
  }
  if (m_option && !m_optionConnected) {
    m_optionConnected = true;
    m_option->setCheckable(true);
    // The item raises the option's "selectchanged" itself, after the bound page is shown.
    connect(m_option, &QAbstractButton::toggled, this, &CDeviceOptionUI::OnOptionToggled);
  }
  return m_option;
}

QAbstractButton* CDeviceOptionUI::GetSynchroOption() {
  if (!m_synchro) m_synchro = findChild<QAbstractButton*>("synchro_device_select");
  return m_synchro;
}

QLabel* CDeviceOptionUI::GetNameLabel() {
  if (!m_nameLabel) m_nameLabel = findChild<QLabel*>("device_select_name");
  return m_nameLabel;
}

void CDeviceOptionUI::SetTypeAndVariant(int type, int variant) {
  m_type = type;
  m_variant = variant;
  // A mouse pad with a variant other than 0 or 1 stores the type and variant but keeps the current
  // images and texts.
  if (type == kMousePadType && variant != 0 && variant != 1) return;
  const ItemLook* look = &kUnknownLook;
  // The first matching row wins. Example: type 3 variant 1 picks the soft pad row, type 2 with any
  // variant the mouse row, and type 9 falls back to the unknown look.
  for (const ItemLook& row : kItemLooks) {
    if (row.type == type && (row.variant == kAnyVariant || row.variant == variant)) {
      look = &row;
      break;
    }
  }
  m_normalImage = QString::fromLatin1(look->normal);
  m_selectedImage = QString::fromLatin1(look->selected);
  m_nameTextId = QString::fromLatin1(look->nameTextId);
  ApplyImages(m_normalImage, m_selectedImage);
  auto& rm = ui::ResourceManager::Instance();
  if (QAbstractButton* option = GetOption()) {
    rm.SetControlTextId(option, m_nameTextId);
    // The tooltip gets the text of the id as it is at this moment; the option and the label are
    // given the id itself.
    option->setToolTip(rm.GetText(m_nameTextId));
  }
  if (QLabel* label = GetNameLabel()) rm.SetControlTextId(label, m_nameTextId);
}

// The normal picture becomes the icon's Off state and the selected picture its On state, so a
// checked option shows the selected image. An empty name adds nothing for its state, and both
// names are kept as properties.
void CDeviceOptionUI::ApplyImages(const QString& normal, const QString& selected) {
  QAbstractButton* option = GetOption();
  if (!option) return;
  auto& rm = ui::ResourceManager::Instance();
  QIcon icon;
  if (!normal.isEmpty()) icon.addFile(rm.ResolvePath(normal), QSize(), QIcon::Normal, QIcon::Off);
  if (!selected.isEmpty()) icon.addFile(rm.ResolvePath(selected), QSize(), QIcon::Normal, QIcon::On);
  option->setIcon(icon);
  option->setProperty("normalimage", normal);
  option->setProperty("selectedimage", selected);
}

void CDeviceOptionUI::BindTab(const QString& tabLayoutName, int pageIndex, const QString& powerContainerName,
                              int powerIndex) {
  m_tabLayoutName = tabLayoutName;
  m_pageIndex = pageIndex;
  m_powerContainerName = powerContainerName;
  m_powerIndex = powerIndex;
  // Binding also puts the option into the device option group.
  SetGroup(QString::fromLatin1(kDeviceOptionGroup));
}

void CDeviceOptionUI::SetGroup(const QString& group) {
  m_group = group;
  ui::OptionGroup::Join(GetOption(), group);
}

bool CDeviceOptionUI::event(QEvent* e) {
  // Groups belong to a window: an item moved into another one joins the group there.
  if (e->type() == QEvent::ParentChange && !m_group.isEmpty() && GetOption()) {
    const bool checked = m_option->isChecked();
    ui::OptionGroup::Join(m_option, m_group);
    if (checked != m_option->isChecked()) SetSelected(checked);
  }
  return QWidget::event(e);
}

void CDeviceOptionUI::mouseReleaseEvent(QMouseEvent* e) {
  QAbstractButton* option = GetOption();
  // A click anywhere on the item checks its option. An option already checked is not clicked
  // again, so a click on the selected item neither unchecks it nor raises anything.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && option && option->isEnabled() &&
      !option->isChecked())
    option->click();
  QWidget::mouseReleaseEvent(e);
}

void CDeviceOptionUI::HideSynchro() {
  if (QAbstractButton* synchro = GetSynchroOption()) synchro->hide();
}

void CDeviceOptionUI::ClearSynchroMark() {
  if (QAbstractButton* synchro = GetSynchroOption()) {
    // Signals are blocked, so clearing the mark runs no toggled handler.
    const QSignalBlocker block(synchro);
    synchro->setChecked(false);
  }
  ApplyImages(m_normalImage, m_selectedImage);
}

bool CDeviceOptionUI::IsSelected() {
  QAbstractButton* option = GetOption();
  return option && option->isChecked();
}

bool CDeviceOptionUI::IsSynchronised() {
  QAbstractButton* synchro = GetSynchroOption();
  return synchro && synchro->isChecked();
}

void CDeviceOptionUI::SetSelected(bool selected) {
  QAbstractButton* option = GetOption();
  if (!option) return;
  // m_silent makes OnOptionToggled ignore the toggles caused here. Selecting this way shows the
  // page but raises no "selectchanged".
  m_silent = true;
  if (selected) {
    option->setChecked(true);
    ShowBoundPage();
  } else {
    // The checked option of an exclusive group cannot be cleared directly.
    QButtonGroup* group = option->group();
    const bool exclusive = group && group->exclusive();
    // Exclusivity is dropped just for the uncheck and then restored, which leaves no option in the
    // group checked.
    if (exclusive) group->setExclusive(false);
    option->setChecked(false);
    if (exclusive) group->setExclusive(true);
  }
  m_silent = false;
}

void CDeviceOptionUI::OnOptionToggled(bool on) {
  // Only a change to checked counts. The option losing its check when another one is chosen raises
  // nothing.
  if (!on || m_silent) return;
  ShowBoundPage();
  // The page is shown before the notification, so handlers already see the bound page as current.
  ui::SendNotify(m_option, ui::notify::kSelectChanged, 1);
}

void CDeviceOptionUI::ShowBoundPage() {
  // An unbound item (empty name or negative index) shows no page.
  if (m_tabLayoutName.isEmpty() || m_pageIndex < 0) return;
  QWidget* found = nullptr;
  // The paint manager's lookup is tried first, then a search of the window's children by object
  // name. A found widget that is not a QStackedWidget is ignored.
  if (ui::PaintManager* pm = ui::PaintManager::FromWidget(this)) found = pm->FindControl(m_tabLayoutName);
  if (!found) found = window()->findChild<QWidget*>(m_tabLayoutName);
  if (auto* tabs = qobject_cast<QStackedWidget*>(found)) tabs->setCurrentIndex(m_pageIndex);
}

void CDeviceOptionUI::setVisible(bool visible) {
  // m_visible holds the last requested visibility, which ApplyVisibility and the timer callbacks
  // compare with.
  m_visible = visible;
  QWidget::setVisible(visible);
}

void CDeviceOptionUI::StartConnect() {
  // The flag marks the connection as pending until FinishConnect runs.
  m_connectFinished = false;
  SetTimer(kTimerConnect, kConnectDelayMs);
}

void CDeviceOptionUI::RestartKeepAlive() { SetTimer(kTimerKeepAlive, kKeepAliveFirstMs); }

void CDeviceOptionUI::StartLinkWatch(int delayMs) {
  // Link watching is started only with an open link.
  if (m_device && m_device->GetCommandLink().IsOpened()) SetTimer(kTimerLinkWatch, delayMs);
}

void CDeviceOptionUI::StartReload(int delayMs) { SetTimer(kTimerReload, delayMs); }

void CDeviceOptionUI::ReportVisibility(bool shown) {
  if (!m_device) return;
  const ui::HWND main = m_device->GetMainWindow();
  // Without a main window nothing is sent; the message carries the device's kind index and 1 or 0.
  if (main) ui::Messenger::Send(main, ui::msg::kShowDeviceItem, m_device->GetKindIndex(), shown ? 1 : 0);
}

void CDeviceOptionUI::ApplyVisibility(bool shown) {
  ReportVisibility(shown);
  // Without a main window (or when it left the item as it was) the item follows the report.
  if (m_visible != shown) setVisible(shown);
}

void CDeviceOptionUI::SetTimer(int id, int elapseMs) {
  // One single-shot QTimer per id is created on first use and owned by this item. Setting an id
  // again restarts that timer with the new interval rather than adding a second one.
  QTimer*& timer = m_timers[id];
  if (!timer) {
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
  }
  timer->start(elapseMs);
}

void CDeviceOptionUI::KillTimer(int id) {
  auto it = m_timers.find(id);
  // Stopping an id that never had a timer does nothing.
  if (it != m_timers.end()) it->second->stop();
}

bool CDeviceOptionUI::IsTimerActive(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->isActive();
}

int CDeviceOptionUI::TimerInterval(int id) const {
  auto it = m_timers.find(id);
  // -1 means the id was never set; a stopped timer still reports its last interval.
  return it == m_timers.end() ? -1 : it->second->interval();
}

void CDeviceOptionUI::OnTimer(int id) {
  // Each firing stops its timer first, and the cases below re-arm it only when the work should go
  // on. Timers therefore stop by themselves once the device is gone or the link closes.
  KillTimer(id);
  CQuorantUSBDevice* device = m_device;
  if (!device) return;
  CommandLink& link = device->GetCommandLink();
  const bool receiverMode = link.IsReceiverMode();
  switch (id) {
    case kTimerConnect:
      // In receiver mode with an open link, connecting waits for the receiver to report a linked
      // device. Otherwise the connection finishes at once.
      if (receiverMode && link.IsOpened()) {
        // The receiver is asked on the device's worker; the answer decides on the UI thread.
        QPointer<CDeviceOptionUI> self(this);
        device->RunCommand(
            nullptr,
            [device](const platform::Event&) {
              return device->IsReceiverLinked() ? CommandLink::kSuccess : CommandLink::kReceiverUnreachable;
            },
            [self](int result) {
              // A cancelled command or a destroyed item ends here. On failure the item is hidden
              // if shown and the connect is retried after kConnectRetryMs. On success keep-alive
              // starts, the item is shown and the connection finishes.
              if (!self || result == CommandWorker::kCancelled) return;
              if (result != CommandLink::kSuccess) {
                if (self->m_visible) self->ApplyVisibility(false);
                self->SetTimer(kTimerConnect, kConnectRetryMs);
                return;
              }
              self->SetTimer(kTimerKeepAlive, kKeepAliveFirstMs);
              self->ApplyVisibility(true);
              self->FinishConnect(true);
            });
        return;
      }
      // The connection finishes directly; link watching is scheduled only when in receiver mode.
      FinishConnect(receiverMode);
      break;
    case kTimerFrame:
      device->ShowLedFrame();
      // The LED view is repainted only when this item is selected, the device's window is active
      // and a frame change is taken. TakeLedFrameChanged comes last in the condition, so it is
      // called only when the other conditions hold.
      if (m_ledView && IsSelected() && device->IsWindowActive() && device->TakeLedFrameChanged()) m_ledView->update();
      // Frames repeat at the receiver or the cable rate while the link stays open.
      if (link.IsOpened()) SetTimer(kTimerFrame, receiverMode ? kFrameReceiverMs : kFrameCableMs);
      break;
    case kTimerReload:
      device->Reload();
      break;
    case kTimerStatus:
      device->ReadStatus();
      // Polling stops with the link; the next connection starts it again.
      if (device->PollsStatus() && link.IsOpened()) SetTimer(kTimerStatus, kStatusMs);
      break;
    case kTimerLinkWatch: {
      // Outside receiver mode there is nothing to watch: the firing is only logged and not
      // re-armed.
      if (!receiverMode) {
        qCDebug(lcDeviceItem) << "2.4gcesvdfherhue  12312423";
        break;
      }
      QPointer<CDeviceOptionUI> self(this);
      device->RunCommand(
          nullptr,
          [device](const platform::Event&) {
            return device->IsReceiverLinked() ? CommandLink::kSuccess : CommandLink::kReceiverUnreachable;
          },
          [self](int result) {
            // The result reaches OnLinkWatched only while the item lives and the command was not
            // cancelled.
            if (self && result != CommandWorker::kCancelled) self->OnLinkWatched(result == CommandLink::kSuccess);
          },
          "link watch");
      break;
    }
    case kTimerKeepAlive:
      // The keep-alive is a begin/end configuration pair run on the device's worker; no completion
      // callback is given, so its result is not used here.
      device->RunCommand(
          nullptr,
          [&link](const platform::Event&) {
            link.BeginConfiguration();
            return link.EndConfiguration();
          },
          {}, "keep alive");
      // The next keep-alive is scheduled at once, without waiting for this one to finish, for as
      // long as the link is open.
      if (link.IsOpened()) SetTimer(kTimerKeepAlive, kKeepAliveMs);
      break;
    default:
      break;
  }
}

void CDeviceOptionUI::FinishConnect(bool receiverMode) {
  CQuorantUSBDevice* device = m_device;
  if (!device) return;
  CommandLink& link = device->GetCommandLink();
  // After the device connects, the first LED frame is scheduled. Status polling starts only for
  // devices that poll with an open link, and link watching only in receiver mode, each after its
  // own delay.
  device->Connect();
  m_connectFinished = true;
  SetTimer(kTimerFrame, kFrameFirstMs);
  if (device->PollsStatus() && link.IsOpened()) SetTimer(kTimerStatus, kStatusFirstMs);
  if (receiverMode) SetTimer(kTimerLinkWatch, kLinkWatchAfterConnectMs);
}

// When the receiver reports a link and the item is hidden, it is shown, and wireless-capable
// devices have their status read. When the link is gone and the item is shown, it is hidden. An
// unchanged state only re-arms the watch, which repeats at kLinkWatchMs while the link is open in
// receiver mode.
void CDeviceOptionUI::OnLinkWatched(bool linked) {
  CQuorantUSBDevice* device = m_device;
  if (!device) return;
  if (linked) {
    if (!m_visible) {
      qCDebug(lcDeviceItem) << "2.4gcesvdfherhue  12312423 123342341";
      ApplyVisibility(true);
      if (device->IsWirelessCapable()) device->ReadStatus();
    }
  } else if (m_visible) {
    qCDebug(lcDeviceItem) << "2.4gcesvdfherhue";
    ApplyVisibility(false);
  }
  if (device->GetCommandLink().IsOpened() && device->GetCommandLink().IsReceiverMode())
    SetTimer(kTimerLinkWatch, kLinkWatchMs);
}

}  // namespace device

// The main window's device duties: pages built per kind, interface arrivals
// and removals from the discovery thread, the switch between cable and
// receiver, and the list items that stand for connected devices.
#include <QApplication>
#include <QLayout>
#include <chrono>
#include <QStackedWidget>
#include <QThread>
#include <algorithm>

#include "app/CMainWnd.h"
#include "app/Debug.h"
#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "device/CQuorantUSBDevice.h"
#include "device/CommandLink.h"
#include "device/DeviceKind.h"
#include "device/Discovery.h"
#include "device/LedColor.h"
#include "ui/ControlState.h"
#include "ui/DialogBuilder.h"
#include "windows/CMsgWnd.h"
#include "ui/Messenger.h"

namespace app {

using device::CDeviceOptionUI;
using device::CQuorantUSBDevice;
using device::InterfaceRecord;

namespace {
// Passed to SetMouseNumber only for kind 0 in BuildDevicePage; no other kind gets a mouse number.
constexpr int kMouseNumber = -1;  // the kind table's ninth number, for the mouse only
// SwitchConnection's link check makes up to 11 tries and waits 50 ms after each one, the last
// included. That adds up to about 550 ms of waiting before kReceiverUnreachable.
constexpr int kLinkCheckAttempts = 11;
constexpr int kLinkCheckRetryMs = 50;

// The keyboard and mouse types count as the cable side of a partner pair. SwitchConnection uses
// this to tell which of two partner rows is the cable.
bool IsCableType(int t) { return t == device::kTypeKeyboard || t == device::kTypeMouse; }
}  // namespace

// m_table must be filled before BuildDevicePage, which reads m_table[row]. Each page takes the
// next list position, so positions 0 and 1 hold only if both kinds find a command row. If kind 0
// finds none, the keyboard page lands at 0.
void CMainWnd::InitDeviceState() {
  const auto& fixed = device::InterfaceTable();
  std::copy(fixed.begin(), fixed.end(), m_table.begin());
  // The mouse and keyboard pages exist from the start, at list positions 0 and 1.
  for (int kind : {0, 1}) {
    const device::DeviceKind& k = device::kDeviceKinds[kind];
    const int row = device::FindInterfaceRow(k.vendorId, k.productId, k.type, device::kRoleCommand);
    if (row >= 0) BuildDevicePage(row);
  }
}

// Arrival and removal are sent with the table row as the first parameter, together with the
// discovery worker's stop event. The end of the first pass and a refused open are posted instead.
// m_firstPassDone is set before the post.
void CMainWnd::StartDiscovery() {
  m_discovery = std::make_unique<device::Discovery>(
      m_table,
      device::Discovery::Callbacks{
          [this](int row) {
            ui::Messenger::Send(GetHWND(), ui::msg::kInterfaceArrival, row, 0,
                                &m_workers[kDiscoverySlot].StopEvent());
          },
          [this](int row) {
            ui::Messenger::Send(GetHWND(), ui::msg::kInterfaceRemoval, row, 0,
                                &m_workers[kDiscoverySlot].StopEvent());
          },
          [this] {
            m_firstPassDone = true;
            ui::Messenger::Post(GetHWND(), m_instanceMessage, 0, 0);
          },
          [this](const std::string& path) {
            ui::Messenger::Post(GetHWND(), kMsgPermissionDenied, 0, 0);
            qCWarning(lcApp) << "no permission to open" << path.c_str();
          }});
  // The worker lambda holds a raw pointer, so m_discovery must stay alive until the discovery
  // worker has stopped.
  auto* discovery = m_discovery.get();
  m_workers[kDiscoverySlot].Start(this, [discovery](const platform::ThreadParam& p) { discovery->Run(p); });
}

void CMainWnd::StartSyncLighting() {
  // Device objects live as long as the window, and the thread stops before they go; the
  // lists themselves grow on the UI thread, so the thread walks them under their lock.
  device::SyncLighting::Hooks hooks;
  // Runs on the sync-lighting thread. It is true once at least one device's link is both
  // synchronised and opened.
  hooks.anySynchronised = [this] {
    bool any = false;
    std::lock_guard lock(m_devicesMutex);
    ForEachDevice([&](CQuorantUSBDevice* d) {
      if (d->GetCommandLink().IsSynchronised() && d->GetCommandLink().IsOpened()) any = true;
    });
    return any;
  };
  // The colour is packed once. The same packed value is then written to every LED entry of each
  // synchronised, open device. The devices mutex is held for the whole walk, so a page being added
  // waits for it.
  hooks.apply = [this](const device::LedColor& c) {
    const uint32_t packed = device::PackLedEntry(c);
    std::lock_guard lock(m_devicesMutex);
    ForEachDevice([&](CQuorantUSBDevice* d) {
      if (!d->GetCommandLink().IsSynchronised() || !d->GetCommandLink().IsOpened()) return;
      for (int i = 0; i < d->GetLedCount(); ++i) d->SetLedEntry(i, packed);
    });
  };
  // The hooks are copied into the worker lambda; only m_syncLighting is reached through a pointer.
  auto* sync = &m_syncLighting;
  m_workers[kSyncLightSlot].Start(this, [sync, hooks](const platform::ThreadParam& p) { sync->Run(p, hooks); });
}

// Maps any row to the record that names the physical device, so the cable and receiver views of
// one device resolve alike. For example, a receiver's consumer row goes to its receiver command
// row and then to that row's cable partner. A consumer row without a command row returns itself.
InterfaceRecord CMainWnd::IdentityFor(int row) const {
  const InterfaceRecord& r = m_table[row];
  if (r.role == device::kRoleConsumer) {
    const int command = device::FindInterfaceRow(r.vendorId, r.productId, r.type, device::kRoleCommand);
    if (command < 0) return r;
    const InterfaceRecord& c = m_table[command];
    if (c.IsReceiverType() && c.hasPartner) return m_table[c.partner];
    return c;
  }
  if (r.IsReceiverType() && r.hasPartner) return m_table[r.partner];
  return r;
}

// Gives the index into kDeviceKinds; callers treat a negative value as an unknown device.
int CMainWnd::KindFor(const InterfaceRecord& identity) const {
  return device::FindDeviceKind(identity.vendorId, identity.productId, identity.type);
}

// m_devices holds four kind lists, so other kinds give null. The search compares identities with
// SameIdentity, in insertion order.
CQuorantUSBDevice* CMainWnd::FindDevice(int kind, const InterfaceRecord& identity) const {
  if (kind < 0 || kind >= 4) return nullptr;
  for (CQuorantUSBDevice* d : m_devices[kind])
    if (d->GetIdentity().SameIdentity(identity)) return d;
  return nullptr;
}

// Builds three widgets from layouts: an optional power widget, the device page, and the list item.
// The list item may be the layout root or one of its children. Nothing is added to a switch or
// list until both the page and the item exist.
CQuorantUSBDevice* CMainWnd::BuildDevicePage(int commandRow) {
  const InterfaceRecord& row = m_table[commandRow];
  const int kind = KindFor(row);
  if (kind < 0) return nullptr;
  const device::DeviceKind& k = device::kDeviceKinds[kind];
  auto* deviceSwitch = m_deviceSwitch;
  auto* powerSwitch = m_devicePowerSwitch;
  // Without the two stacked switches and the item container, no page can be placed, so nothing is
  // built.
  if (!deviceSwitch || !powerSwitch || !m_deviceSelectLayout) return nullptr;

  ui::DialogBuilder builder(this);
  QString why;
  // The same string collects the reason from all three Create calls. It is only logged on failure.
  QWidget* powerRoot = builder.Create("XML\\CustomControlXML\\MpDevicePower.xml", powerSwitch, &why);
  auto* power = qobject_cast<device::CMpDevicePowerUI*>(powerRoot);
  if (!power && powerRoot) power = powerRoot->findChild<device::CMpDevicePowerUI*>();
  QWidget* pageRoot = builder.Create(k.pageLayout, deviceSwitch, &why);
  auto* dev = qobject_cast<CQuorantUSBDevice*>(pageRoot);
  QWidget* itemRoot = builder.Create(device::kDeviceOptionLayout, m_deviceSelectLayout, &why);
  auto* item = qobject_cast<CDeviceOptionUI*>(itemRoot);
  if (!item && itemRoot) item = itemRoot->findChild<CDeviceOptionUI*>();
  if (!dev || !item) {
    qCWarning(lcApp) << "cannot build the page of" << k.kindText << why;
    // A half-built page leaves nothing behind; deleting a null root does nothing.
    delete powerRoot;
    delete pageRoot;
    delete itemRoot;
    return nullptr;
  }
  // When there is no power widget, the index stays -1, and ShowPowerWidget later hides the power
  // container for this item.
  int powerIndex = -1;
  if (powerRoot) {
    powerIndex = powerSwitch->addWidget(powerRoot);
    if (power) m_powerWidgets.push_back(power);
  }
  // Read before the push at the end, so an item's position always equals its index in m_items.
  const int position = static_cast<int>(m_items.size());
  dev->SetMainWindow(GetHWND());
  dev->SetPageLayoutName(k.pageLayout);
  dev->SetLedCount(k.ledCount);
  dev->SetKeyCount(k.keyCount);
  // The list position doubles as the kind index that items report with message 3331.
  dev->SetKindIndex(position);
  dev->SetWirelessCapable(k.wirelessCapable);
  if (kind == 0) dev->SetMouseNumber(kMouseNumber);
  dev->SetActiveProfileId(QString());
  dev->SetKindText(k.kindText);
  dev->SetLightName(k.lightName);
  if (power) dev->SetPowerWidget(power);
  dev->AttachIdentity(row);
  dev->SetKindNumber(k.kindNumber);
  dev->SetLightsControlled(m_lightsControlled);
  // Only after BuildPage are the key and macro editors set up. SetUpPageEditors returns quietly if
  // it finds neither.
  SetUpProfileList(dev, row.type);
  dev->BuildPage();
  SetUpPageEditors(dev);
  // This switch index is bound to the item below; ShowListItem switches to it when the item is
  // selected.
  const int pageIndex = deviceSwitch->addWidget(dev);
  {
    // Taken because the sync-lighting thread walks these lists.
    std::lock_guard lock(m_devicesMutex);
    m_devices[kind].push_back(dev);
  }

  if (auto* box = m_deviceSelectLayout->layout()) box->addWidget(itemRoot);
  // New items start hidden. ShowArrivedItem or a kShowDeviceItem message shows them once the
  // device connects.
  itemRoot->setVisible(false);
  item->SetDevice(dev);
  dev->SetListItem(item);
  // The frame timer redraws the key picture the LED colours are shown on.
  item->SetLedView(dev->GetSelectPanel());
  item->SetTypeAndVariant(row.type, 0);
  // ShowListItem later finds both controls by these names, using the stored page and power
  // indices.
  item->BindTab("device_switch", pageIndex, device::kPowerContainer, powerIndex);
  item->HideSynchro();
  item->SetVisible(false);
  m_items.push_back(item);
  return dev;
}

// Gives -1 for an unknown item; every caller here ignores -1.
int CMainWnd::ItemPosition(const CDeviceOptionUI* item) const {
  auto it = std::find(m_items.begin(), m_items.end(), item);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

int CMainWnd::VisibleItemCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](CDeviceOptionUI* i) { return i->IsItemVisible(); }));
}

// "Connected" means that some list item is visible, not that a channel is open.
bool CMainWnd::AnyDeviceConnected() const { return VisibleItemCount() > 0; }

// m_selectedItem is -1 when nothing is selected.
CQuorantUSBDevice* CMainWnd::SelectedDevice() const {
  if (m_selectedItem < 0 || m_selectedItem >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[m_selectedItem]->GetDevice();
}

void CMainWnd::OnInterfaceArrival(int r) {
  if (r < 0 || r >= device::kInterfaceCount) return;
  TakeArrival(r);
  // Every arrival brings the window forward, also one that changes nothing.
  RestoreAndRaise();
}

// The first row of an unknown device builds its page from the matching command row. For example, a
// keyboard's consumer row may arrive before its command row. The page is built, then that row
// opens the consumer reader. The command row that arrives later finds the same page.
void CMainWnd::TakeArrival(int r) {
  const InterfaceRecord& row = m_table[r];
  const InterfaceRecord identity = IdentityFor(r);
  const int kind = KindFor(identity);
  if (kind < 0) return;
  if (!FindDevice(kind, identity)) {
    const int command = device::FindInterfaceRow(identity.vendorId, identity.productId, identity.type, device::kRoleCommand);
    if (command >= 0) BuildDevicePage(command);
  }
  // Logs the type of the arriving row, which may differ from the type of the identity.
  LogDeviceChange(row.type, true);
  CQuorantUSBDevice* d = FindDevice(kind, identity);
  if (!d) return;
  if (row.role == device::kRoleCommand) {
    OpenCommandRow(d, r, identity);
  } else if (CQuorantUSBDevice* reader = ConsumerRowOwner(kind, r, false)) {
    reader->OpenConsumerReader(row.IsReceiverType(), row.path);
  }
}

// If the partner row is already present, no channel is opened here. Otherwise the cable or
// receiver channel is opened under the device lock. The link mode becomes 2 for a receiver, 1 for
// a cable type, and stays unchanged for any other type. StartConnect runs whether or not this call
// opened the link.
void CMainWnd::OpenCommandRow(CQuorantUSBDevice* d, int r, const InterfaceRecord& identity) {
  const InterfaceRecord& row = m_table[r];
  if (row.hasPartner && m_table[row.partner].present) {
    // Already connected the other way: the cable wins, a receiver changes nothing.
    if (IsCableType(row.type)) SwitchConnection(d, r, row.partner);
    return;
  }
  auto& link = d->GetCommandLink();
  if (!link.IsOpened()) {
    bool opened = false;
    {
      std::lock_guard lock(d->Lock());
      auto& channel = row.IsReceiverType() ? link.ReceiverChannel() : link.CableChannel();
      opened = channel.Open(row.path, true, true, true, false);
      if (opened) {
        link.SetOpened(true);
        d->AttachIdentity(identity);
        d->SetReceiver(row.IsReceiverType());
        if (row.IsReceiverType())
          link.SetMode(2);
        else if (IsCableType(row.type))
          link.SetMode(1);
      }
    }
    if (!opened) qCWarning(lcApp) << "cannot open the command channel" << row.path.c_str();
    // A receiver connection shows its item once the receiver reports the device linked.
    if (!row.IsReceiverType()) ShowArrivedItem(ItemPosition(d->GetListItem()));
  }
  if (auto* item = d->GetListItem()) item->StartConnect();
}

// Matches on vendor, product and type only, not SameIdentity. readerOpen picks the device whose
// reader on this side is in that state: false on arrival, true on removal. With two identical
// devices, the first one in the needed state takes the row.
CQuorantUSBDevice* CMainWnd::ConsumerRowOwner(int kind, int r, bool readerOpen) const {
  if (kind < 0 || kind >= 4) return nullptr;
  const InterfaceRecord& row = m_table[r];
  const bool receiver = row.IsReceiverType();
  // A receiver's consumer row names the device through its cable partner.
  const InterfaceRecord& match = (receiver && row.hasPartner) ? m_table[row.partner] : row;
  for (CQuorantUSBDevice* dev : m_devices[kind]) {
    const InterfaceRecord& id = dev->GetIdentity();
    if (dev->IsConsumerReaderOpen(receiver) != readerOpen) continue;
    if (id.vendorId == match.vendorId && id.productId == match.productId && id.type == match.type) return dev;
  }
  return nullptr;
}

// Types 1 and 9 log as keyboard, 2 and 6 as mouse, and every other type as mouse pad.
void CMainWnd::LogDeviceChange(int type, bool added) {
  switch (type) {
    case 1:
    case 9:
      qCDebug(lcApp) << (added ? "添加一个键盘设备" : "删除一个键盘设备");
      break;
    case 2:
    case 6:
      qCDebug(lcApp) << (added ? "添加一个鼠标设备" : "删除一个鼠标设备");
      break;
    default:
      qCDebug(lcApp) << (added ? "添加一个鼠标垫设备" : "删除一个鼠标垫设备");
      break;
  }
}

void CMainWnd::OnInterfaceRemoval(int r) {
  // Input capture stops even when the row index is out of range.
  StopInputCapture();
  if (r < 0 || r >= device::kInterfaceCount) return;
  // The row is copied, so later steps work on a stable record.
  const InterfaceRecord row = m_table[r];
  const int t = row.type;
  LogDeviceChange(t, false);
  const InterfaceRecord identity = IdentityFor(r);
  const int kind = KindFor(identity);
  CQuorantUSBDevice* d = FindDevice(kind, identity);
  if (!d) return;
  if (row.role != device::kRoleCommand) {
    if (CQuorantUSBDevice* reader = ConsumerRowOwner(kind, r, true)) reader->CloseConsumerReader(row.IsReceiverType());
    return;
  }
  if (t == 1) qCDebug(lcApp) << "键盘设备丢失";
  if (t == 2) qCDebug(lcApp) << "鼠标设备丢失";
  // A receiver row removed while its cable is still present changes nothing, because only a cable
  // type switches. The device stays on the cable.
  if (row.hasPartner && m_table[row.partner].present) {
    // The cable went while the receiver is there: carry on through the receiver.
    if (IsCableType(t)) SwitchConnection(d, r, row.partner);
    return;
  }
  // Queued jobs are dropped; the one in progress ends as its channel closes.
  d->CancelCommands();
  {
    std::lock_guard lock(d->Lock());
    auto& link = d->GetCommandLink();
    link.SetOpened(false);
    link.CableChannel().Close();
    link.ReceiverChannel().Close();
  }
  HideListItem(ItemPosition(d->GetListItem()));
}

// The channel for the other side is closed and reopened on the partner's path. For example, a
// device on the receiver whose cable arrives gets target = the cable path. It then opens
// CableChannel, becomes non-receiver and takes mode 1. If the path is empty or the open fails, the
// link stays marked closed and the item is left alone.
void CMainWnd::SwitchConnection(CQuorantUSBDevice* d, int cableOrReceiverRow, int partnerRow) {
  const int cableRow = IsCableType(m_table[cableOrReceiverRow].type) ? cableOrReceiverRow : partnerRow;
  const int receiverRow = cableRow == cableOrReceiverRow ? partnerRow : cableOrReceiverRow;
  auto& link = d->GetCommandLink();
  const bool onReceiver = d->IsReceiver();
  const std::string target = onReceiver ? m_table[cableRow].path : m_table[receiverRow].path;
  bool opened = false;
  {
    std::lock_guard lock(d->Lock());
    link.SetOpened(false);
    auto& channel = onReceiver ? link.CableChannel() : link.ReceiverChannel();
    channel.Close();
    opened = !target.empty() && channel.Open(target, true, true, true, false);
    if (opened) {
      link.SetOpened(true);
      d->SetReceiver(!onReceiver);
    }
  }
  if (!opened) return;
  CDeviceOptionUI* item = d->GetListItem();
  if (d->IsReceiver()) {
    link.SetMode(2);
    const bool wireless = d->IsWirelessCapable();
    // Tracks the device, so the completion does nothing if the page has been destroyed before it
    // runs.
    QPointer<CQuorantUSBDevice> dev(d);
    // The receiver is asked on the device's worker, with waits the exit can cut short.
    d->RunCommand(
        nullptr,
        [&link, wireless](platform::Event& stop) {
          // A device that is not wireless-capable skips the check and counts as linked at once.
          if (!wireless) return CommandLink::kSuccess;
          for (int attempt = 0; attempt < kLinkCheckAttempts; ++attempt) {
            if (link.CheckLink() == CommandLink::kSuccess) return CommandLink::kSuccess;
            if (attempt < kLinkCheckAttempts - 1) qCDebug(lcApp) << "获取2.4G模式失败";
            // A set stop event ends the wait early and gives kNoAnswer.
            if (stop.Wait(kLinkCheckRetryMs)) return CommandLink::kNoAnswer;
          }
          return CommandLink::kReceiverUnreachable;
        },
        [this, dev, wireless](int result) {
          // A cancelled job changes nothing. On any other failure only the link watch starts, and
          // the device is not connected.
          if (!dev || result == device::CommandWorker::kCancelled) return;
          if (wireless) dev->ReadStatus();
          CDeviceOptionUI* it = dev->GetListItem();
          if (result != CommandLink::kSuccess) {
            if (it) it->StartLinkWatch(2000);
            return;
          }
          if (it) {
            it->RestartKeepAlive();
            it->StartLinkWatch(2000);
          }
          dev->Connect();
          CloseSettingsWindow();
        });
  } else {
    link.SetMode(1);
    if (item) item->StartConnect();
    // The kind index equals the list position, so this shows the item only if it is hidden.
    HandleMessage(ui::msg::kShowDeviceItem, d->GetKindIndex(), 1);
    CloseSettingsWindow();
    if (d->IsWirelessCapable()) d->ReadStatus();
  }
}

// A selection completes only when both the page switch and the power container are found.
// Otherwise the bookkeeping below is skipped. Same mode needs at least two visible items. For
// example, with one item left visible, every device's link, hidden ones included, is marked
// unsynchronised.
void CMainWnd::ShowListItem(int pos, bool visible, bool select) {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return;
  CDeviceOptionUI* item = m_items[pos];
  item->SetVisible(visible);
  bool completed = true;
  if (select) {
    completed = false;
    auto* tabs = FindControl<QStackedWidget>(item->GetTabLayoutName());
    const int page = item->GetPageIndex();
    if (tabs && page >= 0 && page < tabs->count()) {
      tabs->setCurrentIndex(page);
      if (auto* power = FindControl<QStackedWidget>(item->GetPowerContainerName())) {
        ShowPowerWidget(power, item->GetPowerIndex());
        item->SetSelected(true);
        m_selectedItem = pos;
        completed = true;
      }
    }
  }
  if (!completed) return;
  if (!AnyDeviceConnected()) {
    UpdateNoDeviceLink();
    CloseSecondaryWindows();
  }
  const int visibleCount = VisibleItemCount();
  SetSameModeAllowed(visibleCount >= 2);
  if (visibleCount < 2) {
    for (auto& list : m_devices)
      for (CQuorantUSBDevice* d : list) d->GetCommandLink().SetSynchronised(false);
  }
  const int synchro = static_cast<int>(
      std::count_if(m_items.begin(), m_items.end(), [](CDeviceOptionUI* i) { return i->IsItemVisible() && i->IsSynchronised(); }));
  if (synchro < 2)
    for (CDeviceOptionUI* i : m_items) i->ClearSynchroMark();
}

void CMainWnd::ShowPowerWidget(QStackedWidget* power, int index) {
  // A negative index is an item built without a power widget.
  if (index < 0) {
    power->hide();
  } else {
    power->show();
    power->setCurrentIndex(index);
  }
}

// If the selected item goes away, its position is kept in m_lostSelection, and the first other
// visible item is chosen before hiding. For example, with items 0, 1 and 2 visible and 1 selected,
// hiding 1 stores 1 and selects 0.
void CMainWnd::HideListItem(int pos) {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return;
  CDeviceOptionUI* item = m_items[pos];
  int replacement = -1;
  if (item->IsItemVisible() && item->IsSelected()) {
    m_lostSelection = pos;
    CloseSecondaryWindows();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
      if (i != pos && m_items[i]->IsItemVisible()) {
        replacement = i;
        break;
      }
  }
  ShowListItem(pos, false, false);
  if (item->IsSelected()) {
    item->SetSelected(false);
    if (m_selectedItem == pos) m_selectedItem = -1;
  }
  if (replacement >= 0) ShowListItem(replacement, true, true);
}

void CMainWnd::OnShowDeviceItem(ui::WPARAM pos, ui::LPARAM show) {
  if (show == 0) {
    qCDebug(lcApp) << "2.4gcesvdfherhue 1";
    HideListItem(static_cast<int>(pos));
    return;
  }
  // An item that is already visible is left as it is, so repeated messages do not change the
  // selection.
  if (pos < 0 || pos >= static_cast<ui::WPARAM>(m_items.size())) return;
  if (!m_items[pos]->IsItemVisible()) ShowArrivedItem(static_cast<int>(pos));
}

void CMainWnd::ShowArrivedItem(int pos) {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return;
  // The device the user was looking at when it went comes back selected.
  const bool lookedAt = pos == m_lostSelection;
  // The first device to appear is selected, and so is the one that was lost. For example, if item
  // 1 went and item 0 took over, item 1's return deselects 0 and selects 1.
  const bool select = VisibleItemCount() == 0 || lookedAt;
  if (select && m_selectedItem >= 0 && m_selectedItem != pos) m_items[m_selectedItem]->SetSelected(false);
  ShowListItem(pos, true, select);
  if (lookedAt) m_lostSelection = -1;
}

void CMainWnd::OnDeviceSelectChanged() {
  StopInputCapture();
  // A choice of the user's own outweighs the device that went away.
  m_lostSelection = -1;
  // Takes the first item that is flagged as selected. If none is flagged, m_selectedItem keeps its
  // value.
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    if (!m_items[i]->IsSelected()) continue;
    m_selectedItem = i;
    if (m_devicePowerSwitch) ShowPowerWidget(m_devicePowerSwitch, m_items[i]->GetPowerIndex());
    return;
  }
}

// Walks from the current selection in steps of step, skipping hidden items. It stops at either end
// without wrapping. From -1 with step 1 it starts at item 0.
void CMainWnd::MoveSelection(int step) {
  m_lostSelection = -1;
  const int n = static_cast<int>(m_items.size());
  for (int i = m_selectedItem + step; i >= 0 && i < n; i += step) {
    if (m_items[i]->IsItemVisible()) {
      if (m_selectedItem >= 0 && m_selectedItem < n) m_items[m_selectedItem]->SetSelected(false);
      ShowListItem(i, true, true);
      return;
    }
  }
}

QString CMainWnd::StateReport(const QStringList& controls) const {
  QStringList lines;
  lines << QString("window visible=%1").arg(isVisible() ? 1 : 0);
  const int page = m_deviceSwitch ? m_deviceSwitch->currentIndex() : -1;
  // Page 0 of device_switch is read as the no-device page.
  lines << QString("nodevice=%1").arg(page == 0 ? 1 : 0);
  lines << QString("device_switch=%1 power_switch=%2")
               .arg(page)
               .arg(m_devicePowerSwitch ? m_devicePowerSwitch->currentIndex() : -1);
  for (CDeviceOptionUI* item : m_items) {
    CQuorantUSBDevice* d = item->GetDevice();
    auto& link = d->GetCommandLink();
    lines << QString("item %1 visible=%2 selected=%3 opened=%4 receiver=%5 chunk=%6 busy=%7 synchronised=%8")
                 .arg(d->GetKindText())
                 .arg(item->IsItemVisible() ? 1 : 0)
                 .arg(item->IsSelected() ? 1 : 0)
                 .arg(link.IsOpened() ? 1 : 0)
                 .arg(d->IsReceiver() ? 1 : 0)
                 .arg(link.GetChunkSize())
                 .arg(d->IsPageBusy() ? 1 : 0)
                 .arg(link.IsSynchronised() ? 1 : 0);
  }
  lines << QString("messages=%1").arg(CMsgWnd::OpenCount());
  lines << QString("ui_thread_commands=%1").arg(CommandLink::GuardedThreadCommands());
  lines << AudioReport();
  for (const QString& name : controls) {
    auto found = findChildren<QWidget*>(name);
    // Pop-up menus are windows of their own, outside this window's object tree.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // Top-level windows whose parent chain reaches this window were already found by
      // findChildren, so only the others are searched.
      const QObject* up = top;
      while (up && up != this) up = up->parent();
      if (!up && top->isVisible()) found += top->findChildren<QWidget*>(name);
    }
    if (found.isEmpty()) lines << QString("control %1 missing").arg(name);
    for (const QWidget* w : found) lines << QString("control %1 %2").arg(name, ui::ControlState::Describe(w));
  }
  return lines.join('\n');
}

// Takes no lock itself. Callers on other threads hold m_devicesMutex, as the sync-lighting hooks
// do.
void CMainWnd::ForEachDevice(const std::function<void(CQuorantUSBDevice*)>& fn) const {
  for (const auto& list : m_devices)
    for (CQuorantUSBDevice* d : list) fn(d);
}

}  // namespace app

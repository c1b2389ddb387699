// The main window's device duties: pages built per kind, interface arrivals
// and removals from the discovery thread, the switch between cable and
// receiver, and the list items that stand for connected devices.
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
#include "ui/DialogBuilder.h"
#include "ui/Messenger.h"

namespace app {

using device::CDeviceOptionUI;
using device::CQuorantUSBDevice;
using device::InterfaceRecord;

namespace {
constexpr int kMouseNumber = -1;  // the kind table's ninth number, for the mouse only
constexpr int kLinkCheckAttempts = 11;
constexpr int kLinkCheckRetryMs = 50;

bool IsCableType(int t) { return t == device::kTypeKeyboard || t == device::kTypeMouse; }
}  // namespace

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
          [this] { ui::Messenger::Post(GetHWND(), m_instanceMessage, 0, 0); },
          [this](const std::string& path) {
            ui::Messenger::Post(GetHWND(), kMsgPermissionDenied, 0, 0);
            qCWarning(lcApp) << "no permission to open" << path.c_str();
          }});
  auto* discovery = m_discovery.get();
  m_workers[kDiscoverySlot].Start(this, [discovery](const platform::ThreadParam& p) { discovery->Run(p); });
}

void CMainWnd::StartSyncLighting() {
  // Device objects live as long as the window, and the thread stops before they go; the
  // lists themselves grow on the UI thread, so the thread walks them under their lock.
  device::SyncLighting::Hooks hooks;
  hooks.anySynchronised = [this] {
    bool any = false;
    std::lock_guard lock(m_devicesMutex);
    ForEachDevice([&](CQuorantUSBDevice* d) {
      if (d->GetCommandLink().IsSynchronised() && d->GetCommandLink().IsOpened()) any = true;
    });
    return any;
  };
  hooks.apply = [this](const device::LedColor& c) {
    const uint32_t packed = device::PackLedEntry(c);
    std::lock_guard lock(m_devicesMutex);
    ForEachDevice([&](CQuorantUSBDevice* d) {
      if (!d->GetCommandLink().IsSynchronised() || !d->GetCommandLink().IsOpened()) return;
      for (int i = 0; i < d->GetLedCount(); ++i) d->SetLedEntry(i, packed);
    });
  };
  hooks.nowMs = [] {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  auto* sync = &m_syncLighting;
  m_workers[kSyncLightSlot].Start(this, [sync, hooks](const platform::ThreadParam& p) { sync->Run(p, hooks); });
}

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

int CMainWnd::KindFor(const InterfaceRecord& identity) const {
  return device::FindDeviceKind(identity.vendorId, identity.productId, identity.type);
}

CQuorantUSBDevice* CMainWnd::FindDevice(int kind, const InterfaceRecord& identity) const {
  if (kind < 0 || kind >= 4) return nullptr;
  for (CQuorantUSBDevice* d : m_devices[kind])
    if (d->GetIdentity().SameIdentity(identity)) return d;
  return nullptr;
}

CQuorantUSBDevice* CMainWnd::BuildDevicePage(int commandRow) {
  const InterfaceRecord& row = m_table[commandRow];
  const int kind = KindFor(row);
  if (kind < 0) return nullptr;
  const device::DeviceKind& k = device::kDeviceKinds[kind];
  auto* deviceSwitch = m_deviceSwitch;
  auto* powerSwitch = m_devicePowerSwitch;
  if (!deviceSwitch || !powerSwitch || !m_deviceSelectLayout) return nullptr;

  ui::DialogBuilder builder(this);
  QString why;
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
    delete powerRoot;
    delete pageRoot;
    delete itemRoot;
    return nullptr;
  }
  int powerIndex = -1;
  if (powerRoot) {
    powerIndex = powerSwitch->addWidget(powerRoot);
    if (power) m_powerWidgets.push_back(power);
  }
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
  dev->BuildPage();
  const int pageIndex = deviceSwitch->addWidget(dev);
  {
    std::lock_guard lock(m_devicesMutex);
    m_devices[kind].push_back(dev);
  }

  if (auto* box = m_deviceSelectLayout->layout()) box->addWidget(itemRoot);
  itemRoot->setVisible(false);
  item->SetDevice(dev);
  dev->SetListItem(item);
  item->SetTypeAndVariant(row.type, 0);
  item->BindTab("device_switch", pageIndex, device::kPowerContainer, powerIndex);
  item->HideSynchro();
  item->SetVisible(false);
  m_items.push_back(item);
  return dev;
}

int CMainWnd::ItemPosition(const CDeviceOptionUI* item) const {
  auto it = std::find(m_items.begin(), m_items.end(), item);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

int CMainWnd::VisibleItemCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](CDeviceOptionUI* i) { return i->IsItemVisible(); }));
}

bool CMainWnd::AnyDeviceConnected() const { return VisibleItemCount() > 0; }

CQuorantUSBDevice* CMainWnd::SelectedDevice() const {
  if (m_selectedItem < 0 || m_selectedItem >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[m_selectedItem]->GetDevice();
}

void CMainWnd::OnInterfaceArrival(int r) {
  if (r < 0 || r >= device::kInterfaceCount) return;
  const InterfaceRecord row = m_table[r];
  const int t = row.type;
  const InterfaceRecord identity = IdentityFor(r);
  const int kind = KindFor(identity);
  if (kind < 0) return;
  if (!FindDevice(kind, identity)) {
    const int command = device::FindInterfaceRow(identity.vendorId, identity.productId, identity.type, device::kRoleCommand);
    if (command >= 0) BuildDevicePage(command);
  }
  switch (t) {
    case 1: case 9: qCDebug(lcApp) << "添加一个键盘设备"; break;
    case 2: case 6: qCDebug(lcApp) << "添加一个鼠标设备"; break;
    default: qCDebug(lcApp) << "添加一个鼠标垫设备"; break;
  }
  CQuorantUSBDevice* d = FindDevice(kind, identity);
  if (!d) return;
  if (row.role == device::kRoleCommand) {
    if (row.hasPartner && m_table[row.partner].present) {
      // Already connected the other way: the cable wins, a receiver changes nothing.
      if (IsCableType(t)) SwitchConnection(d, r, row.partner);
    } else {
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
            if (row.IsReceiverType()) link.SetMode(2);
            else if (IsCableType(t)) link.SetMode(1);
          }
        }
        if (!opened) qCWarning(lcApp) << "cannot open the command channel" << row.path.c_str();
        if (!row.IsReceiverType()) {
          const int pos = ItemPosition(d->GetListItem());
          ShowListItem(pos, true, VisibleItemCount() == 0);
        }
      }
      if (auto* item = d->GetListItem()) item->StartConnect();
    }
  } else {
    const bool receiver = row.IsReceiverType();
    const InterfaceRecord& match = (receiver && row.hasPartner) ? m_table[row.partner] : row;
    for (CQuorantUSBDevice* dev : m_devices[kind]) {
      const InterfaceRecord& id = dev->GetIdentity();
      if (dev->IsConsumerReaderOpen(receiver)) continue;
      if (id.vendorId == match.vendorId && id.productId == match.productId && id.type == match.type) {
        dev->OpenConsumerReader(receiver, row.path);
        break;
      }
    }
  }
  RestoreAndRaise();
}

void CMainWnd::OnInterfaceRemoval(int r) {
  if (r < 0 || r >= device::kInterfaceCount) return;
  const InterfaceRecord row = m_table[r];
  const int t = row.type;
  switch (t) {
    case 1: case 9: qCDebug(lcApp) << "删除一个键盘设备"; break;
    case 2: case 6: qCDebug(lcApp) << "删除一个鼠标设备"; break;
    default: qCDebug(lcApp) << "删除一个鼠标垫设备"; break;
  }
  const InterfaceRecord identity = IdentityFor(r);
  const int kind = KindFor(identity);
  CQuorantUSBDevice* d = FindDevice(kind, identity);
  if (!d) return;
  if (row.role == device::kRoleCommand) {
    if (t == 1) qCDebug(lcApp) << "键盘设备丢失";
    if (t == 2) qCDebug(lcApp) << "鼠标设备丢失";
    if (row.hasPartner && m_table[row.partner].present) {
      // The cable went while the receiver is there: carry on through the receiver.
      if (IsCableType(t)) SwitchConnection(d, r, row.partner);
      return;
    }
    {
      std::lock_guard lock(d->Lock());
      auto& link = d->GetCommandLink();
      link.SetOpened(false);
      link.CableChannel().Close();
      link.ReceiverChannel().Close();
    }
    HideListItem(ItemPosition(d->GetListItem()));
  } else {
    const bool receiver = row.IsReceiverType();
    const InterfaceRecord& match = (receiver && row.hasPartner) ? m_table[row.partner] : row;
    for (CQuorantUSBDevice* dev : m_devices[kind]) {
      const InterfaceRecord& id = dev->GetIdentity();
      if (id.vendorId == match.vendorId && id.productId == match.productId && id.type == match.type &&
          dev->IsConsumerReaderOpen(receiver)) {
        dev->CloseConsumerReader(receiver);
        break;
      }
    }
  }
}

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
    bool linked = true;
    if (d->IsWirelessCapable()) {
      linked = false;
      for (int attempt = 0; attempt < kLinkCheckAttempts; ++attempt) {
        if (link.CheckLink() == CommandLink::kSuccess) {
          linked = true;
          break;
        }
        if (attempt < kLinkCheckAttempts - 1) qCDebug(lcApp) << "获取2.4G模式失败";
        QThread::msleep(kLinkCheckRetryMs);
      }
      d->ReadStatus();
    }
    if (!linked) {
      if (item) item->StartLinkWatch(2000);
    } else {
      if (item) {
        item->RestartKeepAlive();
        item->StartLinkWatch(2000);
      }
      d->Connect();
      CloseSettingsWindow();
    }
  } else {
    link.SetMode(1);
    if (item) item->StartConnect();
    HandleMessage(ui::msg::kShowDeviceItem, d->GetKindIndex(), 1);
    CloseSettingsWindow();
    if (d->IsWirelessCapable()) d->ReadStatus();
  }
}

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
        const int pi = item->GetPowerIndex();
        if (pi < 0) {
          power->hide();
        } else {
          power->show();
          power->setCurrentIndex(pi);
        }
        item->SetSelected(true);
        m_selectedItem = pos;
        completed = true;
      }
    }
  }
  if (!completed) return;
  UpdateNoDeviceLink();
  const int visibleCount = VisibleItemCount();
  if (visibleCount < 2) {
    for (auto& list : m_devices)
      for (CQuorantUSBDevice* d : list) d->GetCommandLink().SetSynchronised(false);
  }
  const int synchro = static_cast<int>(
      std::count_if(m_items.begin(), m_items.end(), [](CDeviceOptionUI* i) { return i->IsItemVisible() && i->IsSynchronised(); }));
  if (synchro < 2)
    for (CDeviceOptionUI* i : m_items) i->ClearSynchroMark();
}

void CMainWnd::HideListItem(int pos) {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return;
  CDeviceOptionUI* item = m_items[pos];
  int replacement = -1;
  if (item->IsItemVisible() && item->IsSelected()) {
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
  if (pos < 0 || pos >= static_cast<ui::WPARAM>(m_items.size())) return;
  if (!m_items[pos]->IsItemVisible()) ShowListItem(static_cast<int>(pos), true, VisibleItemCount() == 0);
}

void CMainWnd::OnDeviceSelectChanged() {
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    if (!m_items[i]->IsSelected()) continue;
    m_selectedItem = i;
    if (auto* power = m_devicePowerSwitch) {
      const int pi = m_items[i]->GetPowerIndex();
      if (pi < 0) {
        power->hide();
      } else {
        power->show();
        power->setCurrentIndex(pi);
      }
    }
    return;
  }
}

void CMainWnd::MoveSelection(int step) {
  const int n = static_cast<int>(m_items.size());
  for (int i = m_selectedItem + step; i >= 0 && i < n; i += step) {
    if (m_items[i]->IsItemVisible()) {
      if (m_selectedItem >= 0 && m_selectedItem < n) m_items[m_selectedItem]->SetSelected(false);
      ShowListItem(i, true, true);
      return;
    }
  }
}

QString CMainWnd::StateReport() const {
  QStringList lines;
  lines << QString("window visible=%1").arg(isVisible() ? 1 : 0);
  const int page = m_deviceSwitch ? m_deviceSwitch->currentIndex() : -1;
  lines << QString("nodevice=%1").arg(page == 0 ? 1 : 0);
  lines << QString("device_switch=%1 power_switch=%2")
               .arg(page)
               .arg(m_devicePowerSwitch ? m_devicePowerSwitch->currentIndex() : -1);
  for (CDeviceOptionUI* item : m_items) {
    CQuorantUSBDevice* d = item->GetDevice();
    auto& link = d->GetCommandLink();
    lines << QString("item %1 visible=%2 selected=%3 opened=%4 receiver=%5 chunk=%6")
                 .arg(d->GetKindText())
                 .arg(item->IsItemVisible() ? 1 : 0)
                 .arg(item->IsSelected() ? 1 : 0)
                 .arg(link.IsOpened() ? 1 : 0)
                 .arg(d->IsReceiver() ? 1 : 0)
                 .arg(link.GetChunkSize());
  }
  return lines.join('\n');
}

void CMainWnd::ForEachDevice(const std::function<void(CQuorantUSBDevice*)>& fn) const {
  for (const auto& list : m_devices)
    for (CQuorantUSBDevice* d : list) fn(d);
}

}  // namespace app

/*
 * Polls HID interfaces and keeps the shared working table in step with them. While some row is
 * free, a pass lists device paths, opens those whose path identity matches a free row, and fills
 * the first free working row that matches a fixed InterfaceTable entry on all six identity fields.
 * It then reopens every present row and frees those that fail to open. Every callback runs on this
 * thread, inside the pass.
 */
#include "device/Discovery.h"

#include <QLoggingCategory>
#include <algorithm>
#include <thread>

#include "platform/hid/HidPath.h"

Q_LOGGING_CATEGORY(lcDiscovery, "corvane.discovery", QtWarningMsg)

namespace device {

using platform::hid::HidPath;

Discovery::Discovery(Table& working, Callbacks callbacks) : m_table(working), m_callbacks(std::move(callbacks)) {}

bool Discovery::AnyRowFree() const {
  // A row is free when it is neither present nor holds a path; a filled row keeps both until
  // ProbePresentRows clears them.
  return std::any_of(m_table.begin(), m_table.end(), [](const InterfaceRecord& r) { return !r.present && r.path.empty(); });
}

bool Discovery::RowFreeFor(uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col) const {
  for (const InterfaceRecord& r : m_table)
    if (r.vendorId == vid && r.productId == pid && r.interfaceNumber == mi && r.collectionNumber == col && !r.present &&
        r.path.empty())
      return true;
  return false;
}

bool Discovery::Pass() {
  if (AnyRowFree()) {
    m_record.Enumerate();
    std::vector<std::string> paths;
    while (const std::string* p = m_record.NextPath()) paths.push_back(*p);
    m_record.FreeList();
    for (const std::string& path : paths) {
      const auto vid = static_cast<uint16_t>(HidPath::VendorId(path));
      const auto pid = static_cast<uint16_t>(HidPath::ProductId(path));
      const auto mi = static_cast<uint16_t>(HidPath::InterfaceNumber(path));
      const auto col = static_cast<uint16_t>(HidPath::CollectionNumber(path));
      // The cheap path-derived identity filters out interfaces with no free row before any open is
      // tried.
      if (!RowFreeFor(vid, pid, mi, col)) continue;
      if (!m_record.Open(path, true, false, true, false)) {
        // Gone since the listing, or not ours to open: tried again next pass.
        if (m_record.GetLastOpenStatus() == platform::hid::OpenStatus::PermissionDenied &&
            std::find(m_deniedReported.begin(), m_deniedReported.end(), path) == m_deniedReported.end()) {
          m_deniedReported.push_back(path);
          if (m_callbacks.permissionDenied) m_callbacks.permissionDenied(path);
        }
        continue;
      }
      InterfaceRecord candidate;
      const auto attributes = m_record.GetAttributes();
      const auto caps = m_record.GetCapabilities();
      candidate.vendorId = attributes.vendorId;
      candidate.productId = attributes.productId;
      candidate.interfaceNumber = mi;
      candidate.collectionNumber = col;
      candidate.usagePage = caps.usagePage;
      candidate.usage = caps.usage;
      m_record.Close();
      const auto& fixed = InterfaceTable();
      for (const InterfaceRecord& row : fixed) {
        if (row.vendorId != candidate.vendorId || row.productId != candidate.productId ||
            row.interfaceNumber != candidate.interfaceNumber || row.collectionNumber != candidate.collectionNumber ||
            row.usagePage != candidate.usagePage || row.usage != candidate.usage)
          continue;
        candidate.type = row.type;
        candidate.role = row.role;
        for (int i = 0; i < kInterfaceCount; ++i) {
          InterfaceRecord& w = m_table[i];
          if (w.SameIdentity(candidate) && !w.present && w.path.empty()) {
            w.present = true;
            w.path = path;
            if (m_callbacks.arrival) m_callbacks.arrival(i);
            break;
          }
        }
        break;
      }
    }
  }
  // Runs once, after the first pass, whether or not anything was found.
  if (++m_passes == 1 && m_callbacks.firstPassDone) m_callbacks.firstPassDone();
  ProbePresentRows();
  return true;
}

void Discovery::ProbePresentRows() {
  for (int i = 0; i < kInterfaceCount; ++i) {
    InterfaceRecord& row = m_table[i];
    if (!row.present) continue;
    HidDevice probe;
    // A row counts as present only while its path still opens, so a removal shows up within about
    // one pass interval.
    if (probe.Open(row.path, false, false, false, false)) {
      probe.Close();
      continue;
    }
    row.present = false;
    row.path.clear();
    if (m_callbacks.removal) m_callbacks.removal(i);
  }
}

void Discovery::Run(const platform::ThreadParam& param) {
  for (;;) {
    // The short wait ends the loop before a pass when stop is already set; the long one spaces the
    // passes 100 ms apart.
    if (param.stopEvent->Wait(1)) break;
    if (!Pass()) return;
    if (param.stopEvent->Wait(kPassIntervalMs)) break;
  }
  qCDebug(lcDiscovery) << "抓取设备线程设定退出";
}

}  // namespace device

/*
 * Wraps one HID connection from the platform backend: listing device paths, opening and closing,
 * timed reads and writes, and decoding input reports into data items built from the report
 * descriptor. The connection is a shared pointer taken under the mutex, so Read and Write work on
 * their own reference while Close can drop and cancel it from another thread. Open records the
 * requested flags and path even when opening fails, and data items are rebuilt on each successful
 * open. Unpack then fills the items of each report whose first byte is their report ID.
 */
#include "device/HidDevice.h"

#include <algorithm>

#include "platform/hid/HidPath.h"
#include "platform/hid/ReportDescriptor.h"

using platform::hid::OpenStatus;
using platform::hid::ReportDescriptor;

namespace {

// Cap on the number of data items one descriptor can produce, buttons and values together.
constexpr size_t kMaxDataItems = 4096;

bool GetBits(const uint8_t* data, size_t dataLength, uint32_t bitOffset, uint16_t bitSize, uint32_t* out) {
  if (bitSize == 0 || bitSize > 32) return false;
  // 64-bit sums keep a large offset plus size from wrapping before the length check.
  if (static_cast<uint64_t>(bitOffset) + bitSize > static_cast<uint64_t>(dataLength) * 8) return false;
  uint64_t value = 0;
  for (uint16_t i = 0; i < bitSize; ++i) {
    const uint32_t bit = bitOffset + i;
    // Bits are read least significant first within each byte and packed in that order: offset 4,
    // size 8 over bytes 0xAB 0xCD gives 0xDA.
    if (data[bit / 8] & (1u << (bit % 8))) value |= uint64_t{1} << i;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

int64_t AsSigned(uint32_t raw, uint16_t bitSize, bool isSigned) {
  // 32-bit fields are reinterpreted directly; narrower signed fields are sign-extended below.
  if (!isSigned || bitSize >= 32) return isSigned ? static_cast<int32_t>(raw) : static_cast<int64_t>(raw);
  const uint32_t sign = 1u << (bitSize - 1);
  // For example, a 4-bit raw 0xE has the sign bit set and becomes 14 - 16 = -2.
  return raw & sign ? static_cast<int64_t>(raw) - (int64_t{1} << bitSize) : static_cast<int64_t>(raw);
}

}  // namespace

HidDevice::~HidDevice() { Close(); }

void HidDevice::Enumerate() {
  m_paths = platform::hid::CurrentBackend().Enumerate();
  m_cursor = 0;
}

const std::string* HidDevice::NextPath() {
  if (m_cursor >= m_paths.size()) return nullptr;
  return &m_paths[m_cursor++];
}

void HidDevice::FreeList() {
  m_paths.clear();
  m_cursor = 0;
}

bool HidDevice::Open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive) {
  // Any previous connection is closed first, so one object holds at most one connection.
  Close();
  OpenStatus status = OpenStatus::Failed;
  auto backend = platform::hid::CurrentBackendShared();
  // The backend open runs outside the lock; the lock is taken only to store the results.
  std::unique_ptr<platform::hid::Connection> opened = backend->Open(path, read, write, exclusive, &status);
  std::lock_guard lock(m_mutex);
  m_openRead = read;
  m_openWrite = write;
  m_openOverlapped = overlapped;
  m_openExclusive = exclusive;
  m_devicePath = path;
  m_interfaceNumber = ParseInterfaceNumber(path);
  m_collectionNumber = ParseCollectionNumber(path);
  // A null connection reported as Ok is stored as Failed, so the last status is never Ok after a
  // failed open.
  if (!opened || status != OpenStatus::Ok) {
    m_lastStatus = status == OpenStatus::Ok ? OpenStatus::Failed : status;
    return false;
  }
  m_lastStatus = OpenStatus::Ok;
  m_attributes = opened->GetAttributes();
  m_caps = opened->GetCapabilities();
  // Items come from this device's descriptor; a descriptor the parser rejects leaves none.
  m_items = BuildDataItems(opened->GetReportDescriptor());
  m_connection = std::move(opened);
  return true;
}

void HidDevice::Close() {
  std::shared_ptr<platform::hid::Connection> connection;
  {
    std::lock_guard lock(m_mutex);
    connection = std::move(m_connection);
    m_connection.reset();
    // Items go with the connection, so Unpack has nothing to fill until the next successful Open.
    m_items.clear();
  }
  // A reader on another thread still holds the connection; cancelling makes
  // its Read return at once, and the last holder destroys it.
  if (connection) connection->Cancel();
}

bool HidDevice::IsOpen() const {
  std::lock_guard lock(m_mutex);
  return m_connection != nullptr;
}

OpenStatus HidDevice::GetLastOpenStatus() const {
  std::lock_guard lock(m_mutex);
  return m_lastStatus;
}

int HidDevice::Read(uint8_t* buffer, size_t length, uint32_t* transferred, int timeoutMs) {
  if (transferred) *transferred = 0;
  // A local shared copy keeps the connection alive for the whole read even if Close runs
  // meanwhile.
  auto connection = GetConnection();
  if (!connection || !buffer || length == 0) return 0;
  // Every negative timeout becomes -1 before it reaches the backend.
  const int n = connection->Read(buffer, length, timeoutMs < 0 ? -1 : timeoutMs);
  // Returns 1 only when at least one byte moved; any backend result of 0 or less gives 0 with
  // transferred left at 0.
  if (n <= 0) return 0;
  if (transferred) *transferred = static_cast<uint32_t>(n);
  return 1;
}

int HidDevice::Write(const uint8_t* buffer, size_t length, uint32_t* transferred, int timeoutMs) {
  if (transferred) *transferred = 0;
  auto connection = GetConnection();
  if (!connection || !buffer || length == 0) return 0;
  const int n = connection->Write(buffer, length, timeoutMs < 0 ? -1 : timeoutMs);
  if (n <= 0) return 0;
  if (transferred) *transferred = static_cast<uint32_t>(n);
  return 1;
}

platform::hid::Connection* HidDevice::GetHandle() const {
  std::lock_guard lock(m_mutex);
  // Unlike GetConnection, this returns a plain pointer that shares no ownership of the connection.
  return m_connection.get();
}

std::shared_ptr<platform::hid::Connection> HidDevice::GetConnection() const {
  std::lock_guard lock(m_mutex);
  return m_connection;
}

platform::hid::Attributes HidDevice::GetAttributes() const {
  std::lock_guard lock(m_mutex);
  return m_attributes;
}

platform::hid::Capabilities HidDevice::GetCapabilities() const {
  std::lock_guard lock(m_mutex);
  return m_caps;
}

std::string HidDevice::GetDevicePath() const {
  std::lock_guard lock(m_mutex);
  return m_devicePath;
}

uint32_t HidDevice::GetInterfaceNumber() const {
  std::lock_guard lock(m_mutex);
  return m_interfaceNumber;
}

uint32_t HidDevice::GetCollectionNumber() const {
  std::lock_guard lock(m_mutex);
  return m_collectionNumber;
}

bool HidDevice::OpenedForRead() const {
  std::lock_guard lock(m_mutex);
  return m_openRead;
}

bool HidDevice::OpenedForWrite() const {
  std::lock_guard lock(m_mutex);
  return m_openWrite;
}

bool HidDevice::OpenedOverlapped() const {
  std::lock_guard lock(m_mutex);
  return m_openOverlapped;
}

bool HidDevice::OpenedExclusive() const {
  std::lock_guard lock(m_mutex);
  return m_openExclusive;
}

uint32_t HidDevice::ParseInterfaceNumber(const std::string& path) {
  return platform::hid::HidPath::InterfaceNumber(path);
}

uint32_t HidDevice::ParseCollectionNumber(const std::string& path) {
  return platform::hid::HidPath::CollectionNumber(path);
}

std::vector<HidDevice::DataItem> HidDevice::BuildDataItems(const std::vector<uint8_t>& descriptor) {
  std::vector<DataItem> buttons;
  std::vector<DataItem> values;
  ReportDescriptor parsed(descriptor);
  if (!parsed.IsValid()) return {};
  for (const auto& f : parsed.Fields()) {
    if (f.kind != ReportDescriptor::ReportKind::Input) continue;
    if (f.IsConstant() && !f.HasUsages()) continue;  // padding
    // Stops once kMaxDataItems items exist across both kinds.
    if (buttons.size() + values.size() >= kMaxDataItems) break;
    DataItem base;
    base.reportId = f.reportId;
    base.linkCollection = f.linkCollection;
    base.bitSize = f.bitSize;
    base.isArray = f.IsArray();
    base.logicalMin = f.logicalMin;
    base.logicalMax = f.logicalMax;
    base.physicalMin = f.physicalMin;
    base.physicalMax = f.physicalMax;
    const uint32_t firstUsage = f.isRange ? f.usageMin : (f.usages.empty() ? 0 : f.usages.front());
    // With usages, the page is the high 16 bits of the first usage; otherwise it is the field's
    // own usage page.
    base.usagePage = f.HasUsages() ? static_cast<uint16_t>(firstUsage >> 16) : f.usagePage;
    // A button field becomes a single item covering all its elements, with usageList sized to hold
    // one usage per element.
    if (f.IsButton()) {
      DataItem item = base;
      item.isButton = true;
      item.bitOffset = f.bitOffset;
      item.count = f.count;
      if (f.isRange) {
        item.usageMin = static_cast<uint16_t>(f.usageMin);
        item.usageMax = static_cast<uint16_t>(f.usageMax);
      } else if (!f.usages.empty()) {
        // An explicit usage list gives its lowest and highest low-16-bit usage as the range.
        uint16_t lo = 0xFFFF, hi = 0;
        for (uint32_t u : f.usages) {
          lo = std::min(lo, static_cast<uint16_t>(u));
          hi = std::max(hi, static_cast<uint16_t>(u));
        }
        item.usageMin = lo;
        item.usageMax = hi;
      }
      if (!f.isRange)
        for (uint32_t u : f.usages) item.usages.push_back(static_cast<uint16_t>(u));
      item.usageList.assign(f.count, 0);
      buttons.push_back(std::move(item));
      continue;
    }
    // A value field: one item per distinct usage, at its first element.
    std::vector<uint32_t> seen;
    // Each element gets its own bit offset, i x bitSize past the field's start: element 2 of 8-bit
    // elements at offset 16 sits at 32.
    for (uint16_t i = 0; i < f.count && buttons.size() + values.size() < kMaxDataItems; ++i) {
      const uint32_t u = f.UsageAt(i);
      // Later elements whose usage was already seen make no item.
      if (std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
      seen.push_back(u);
      DataItem item = base;
      item.usage = static_cast<uint16_t>(u);
      item.bitOffset = f.bitOffset + static_cast<uint32_t>(i) * f.bitSize;
      item.count = 1;
      values.push_back(std::move(item));
      // A range field stops after the element whose usage is usageMax.
      if (f.isRange && u == f.usageMax) break;
    }
  }
  // Buttons come first, then values, whatever their order in the descriptor.
  buttons.insert(buttons.end(), values.begin(), values.end());
  return buttons;
}

bool HidDevice::UnpackItems(std::vector<DataItem>& items, const uint8_t* report, size_t length) {
  if (!report || length == 0) return false;
  // The first byte is taken as the report ID, and field bit offsets are counted from the byte
  // after it.
  const uint8_t id = report[0];
  const uint8_t* data = report + 1;
  const size_t dataLength = length - 1;
  for (DataItem& item : items) {
    // Items of other reports keep their previous values and filled flag.
    if (item.reportId != id) continue;
    item.filled = true;
    if (item.isButton) {
      // Each report clears the previous button usages, so a released button disappears.
      std::fill(item.usageList.begin(), item.usageList.end(), 0);
      item.status = 0;
      size_t n = 0;
      bool ok = true;
      for (uint16_t i = 0; i < item.count && ok; ++i) {
        uint32_t raw = 0;
        if (!GetBits(data, dataLength, item.bitOffset + static_cast<uint32_t>(i) * item.bitSize, item.bitSize, &raw)) {
          ok = false;
          break;
        }
        uint32_t usage = 0;
        if (item.isArray) {
          const int64_t v = AsSigned(raw, item.bitSize, item.logicalMin < 0);
          // Array elements outside the logical range are empty slots and are skipped.
          if (v < item.logicalMin || v > item.logicalMax) continue;
          const int64_t index = v - item.logicalMin;
          // The array value's index picks usageMin + index or the index-th listed usage:
          // logicalMin 1, value 3 and usageMin 4 give usage 6.
          if (item.usages.empty()) usage = static_cast<uint32_t>(item.usageMin + index);
          else if (index < static_cast<int64_t>(item.usages.size())) usage = item.usages[static_cast<size_t>(index)];
        } else if (raw) {
          // Variable buttons: a set bit i reports usageMin + i, or the i-th listed usage, with the
          // last listed one reused beyond the list.
          usage = item.usages.empty() ? item.usageMin + i
                                      : item.usages[std::min<size_t>(i, item.usages.size() - 1)];
        }
        // Zero and out-of-range usages are dropped; the rest are packed to the front of usageList.
        if (usage == 0 || usage < item.usageMin || usage > item.usageMax) continue;
        if (n < item.usageList.size()) item.usageList[n++] = static_cast<uint16_t>(usage);
      }
      // A bit read past the report end marks the item failed but keeps the usages found before it.
      item.status = ok ? 1 : 0;
      continue;
    }
    uint32_t raw = 0;
    if (!GetBits(data, dataLength, item.bitOffset, item.bitSize, &raw)) {
      item.status = 0;
      // A value field past the report's end stops the whole unpack with false, leaving the items
      // after it as they were.
      return false;
    }
    item.status = 1;
    item.rawValue = raw;
    const int64_t v = AsSigned(raw, item.bitSize, item.logicalMin < 0);
    int64_t pmin = item.physicalMin, pmax = item.physicalMax;
    // Physical bounds that are both 0 are treated as absent, so the logical range serves as the
    // physical one.
    if (pmin == 0 && pmax == 0) {
      pmin = item.logicalMin;
      pmax = item.logicalMax;
    }
    const int64_t lrange = static_cast<int64_t>(item.logicalMax) - item.logicalMin;
    // Linear scale from logical to physical: logical 0..255, physical 0..1000 and value 128 give
    // 128*1000/255 + 0 = 501.
    if (lrange > 0 && pmax > pmin && v >= item.logicalMin && v <= item.logicalMax)
      item.scaledValue = static_cast<int32_t>((v - item.logicalMin) * (pmax - pmin) / lrange + pmin);
    else
      item.scaledValue = 0;  // no scaled value: range unusable or value outside it
  }
  return true;
}

bool HidDevice::Unpack(const uint8_t* report, size_t length) {
  std::lock_guard lock(m_mutex);
  // Decoding into the stored items happens under the lock, so GetDataItems sees a report's values
  // either all before or all after it.
  return UnpackItems(m_items, report, length);
}

std::vector<HidDevice::DataItem> HidDevice::GetDataItems() const {
  std::lock_guard lock(m_mutex);
  // Returns a copy taken under the lock.
  return m_items;
}

uint16_t HidDevice::FirstButtonUsage() const {
  std::lock_guard lock(m_mutex);
  for (const DataItem& item : m_items)
    if (item.isButton) return item.usageList.empty() ? 0 : item.usageList.front();
  return 0;
}

#pragma once
// The HID record: one channel to one top-level collection of a HID interface.
// Lists interface paths, opens one, reads and writes reports with time-outs
// that Close on another thread cuts short, and unpacks input reports with our
// own report-descriptor parser.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

class HidDevice {
 public:
  // One button or value of the input reports, filled by Unpack.
  struct DataItem {
    uint8_t reportId = 0;
    bool isButton = false;
    bool filled = false;
    int status = 0;  // 1 when the last unpack read it
    uint16_t usagePage = 0;
    uint16_t linkCollection = 0;
    // buttons
    uint16_t usageMin = 0;
    uint16_t usageMax = 0;
    std::vector<uint16_t> usageList;  // pressed usages in report order, then 0s
    // values
    uint16_t usage = 0;
    uint32_t rawValue = 0;
    int32_t scaledValue = 0;
    // where it sits in the report
    uint32_t bitOffset = 0;
    uint16_t bitSize = 0;
    uint16_t count = 0;
    bool isArray = false;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    std::vector<uint16_t> usages;  // per element (variable) or per index (array list)
  };

  static constexpr int kInfinite = -1;

  HidDevice() = default;
  ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  // Replaces the path list with every present interface path (the backends cannot tell an
  // enumeration failure from an empty list).
  void Enumerate();
  // The path at the cursor (and advances it), or nullptr after the last one.
  const std::string* NextPath();
  void FreeList();
  size_t PathCount() const { return m_paths.size(); }

  bool Open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive);
  void Close();
  bool IsOpen() const;
  platform::hid::OpenStatus GetLastOpenStatus() const;

  // 1 when a report was transferred, 0 otherwise (time-out, cancel, closed, gone).
  int Read(uint8_t* buffer, size_t length, uint32_t* transferred, int timeoutMs);
  int Write(const uint8_t* buffer, size_t length, uint32_t* transferred, int timeoutMs);

  // Fills the input data items whose report id is the report's first byte;
  // false when a value cannot be read (report too short).
  bool Unpack(const uint8_t* report, size_t length);
  std::vector<DataItem> GetDataItems() const;
  // First usage of the first button item, 0 when none is pressed.
  uint16_t FirstButtonUsage() const;

  // The open connection (handle access), null when closed. The raw pointer
  // stays valid until Close; the shared one as long as it is held.
  platform::hid::Connection* GetHandle() const;
  std::shared_ptr<platform::hid::Connection> GetConnection() const;

  platform::hid::Attributes GetAttributes() const;
  platform::hid::Capabilities GetCapabilities() const;
  std::string GetDevicePath() const;
  uint32_t GetInterfaceNumber() const;
  uint32_t GetCollectionNumber() const;
  bool OpenedForRead() const;
  bool OpenedForWrite() const;
  bool OpenedOverlapped() const;
  bool OpenedExclusive() const;

  static uint32_t ParseInterfaceNumber(const std::string& path);
  static uint32_t ParseCollectionNumber(const std::string& path);
  // Data items of one collection's descriptor, buttons first, then one per value usage.
  static std::vector<DataItem> BuildDataItems(const std::vector<uint8_t>& descriptor);
  // Unpack on a given item list (what the record does under its lock).
  static bool UnpackItems(std::vector<DataItem>& items, const uint8_t* report, size_t length);

 private:
  std::vector<std::string> m_paths;
  size_t m_cursor = 0;

  mutable std::mutex m_mutex;  // guards everything below
  std::shared_ptr<platform::hid::Connection> m_connection;
  std::string m_devicePath;
  bool m_openRead = false;
  bool m_openWrite = false;
  bool m_openOverlapped = false;
  bool m_openExclusive = false;
  platform::hid::OpenStatus m_lastStatus = platform::hid::OpenStatus::NotFound;
  platform::hid::Attributes m_attributes;
  platform::hid::Capabilities m_caps;
  uint32_t m_interfaceNumber = 0;
  uint32_t m_collectionNumber = 0;
  std::vector<DataItem> m_items;
};

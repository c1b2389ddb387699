#pragma once
// A parsed HID report descriptor: items, top-level collections, report ids
// and sizes, and the input/output/feature fields with their usages.
// Pure value class: parse a byte vector, then ask. A descriptor that does not
// parse has no collections and no fields, and Error() says why.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace platform::hid {

class ReportDescriptor {
 public:
  enum class ReportKind : uint8_t { Input = 0, Output = 1, Feature = 2 };

  // One short item as it stands in the descriptor (long items are skipped).
  struct Item {
    size_t offset = 0;  // byte offset of the prefix
    uint8_t type = 0;   // 0 main, 1 global, 2 local
    uint8_t tag = 0;
    uint8_t size = 0;  // data bytes: 0, 1, 2 or 4
    uint32_t data = 0;
  };

  // One Input/Output/Feature main item.
  struct Field {
    ReportKind kind = ReportKind::Input;
    uint8_t reportId = 0;
    uint32_t bitOffset = 0;  // from the first data byte after the report id
    uint16_t bitSize = 0;
    uint16_t count = 0;
    uint32_t flags = 0;  // bit 0 constant, bit 1 variable, bit 2 relative
    uint16_t usagePage = 0;
    std::vector<uint32_t> usages;  // explicit usages, page in the high half
    bool isRange = false;
    uint32_t usageMin = 0;  // page in the high half
    uint32_t usageMax = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    int8_t unitExponent = 0;
    uint32_t unit = 0;
    size_t collection = 0;        // index of its top-level collection
    uint16_t linkCollection = 0;  // 0 the top-level collection, then nested ones in order

    bool IsConstant() const { return (flags & 1) != 0; }
    bool IsArray() const { return (flags & 2) == 0; }
    bool IsButton() const { return IsArray() || bitSize == 1; }
    bool HasUsages() const { return isRange || !usages.empty(); }
    // Usage of element i (page in the high half), 0 when it has none.
    uint32_t UsageAt(size_t i) const;
  };

  struct Collection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    size_t begin = 0;  // first byte that belongs to it (after the previous top-level collection)
    size_t end = 0;    // one past its End Collection
    std::array<std::vector<uint8_t>, 3> reportIds;  // per kind, in order of first appearance
  };

  ReportDescriptor() = default;
  explicit ReportDescriptor(const std::vector<uint8_t>& bytes) { Parse(bytes); }

  bool Parse(const std::vector<uint8_t>& bytes) { return Parse(bytes.data(), bytes.size()); }
  bool Parse(const uint8_t* bytes, size_t length);

  bool IsValid() const { return m_valid; }
  const std::string& Error() const { return m_error; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  const std::vector<Item>& Items() const { return m_items; }
  const std::vector<Collection>& Collections() const { return m_collections; }
  const std::vector<Field>& Fields() const { return m_fields; }
  bool UsesReportIds() const { return m_usesReportIds; }

  // Data bits of one report (without the id byte).
  uint32_t ReportBits(ReportKind kind, uint8_t reportId) const;
  // Longest report of that kind in the collection, plus the id byte (0 when it has none).
  uint16_t ReportByteLength(ReportKind kind, size_t collection) const;
  Capabilities CapabilitiesOf(size_t collection) const;
  // Whether an input report with this first byte belongs to the collection.
  bool HasInputReport(size_t collection, uint8_t firstByte) const;
  // A standalone descriptor of one top-level collection: the global state in
  // force where it begins, then its own bytes.
  std::vector<uint8_t> CollectionDescriptor(size_t collection) const;

  static constexpr uint32_t kMaxReportBytes = 4096;

 private:
  struct Globals {
    uint16_t usagePage = 0;
    int32_t logicalMin = 0;
    uint32_t logicalMaxRaw = 0;
    uint8_t logicalMaxSize = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    int8_t unitExponent = 0;
    uint32_t unit = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
  };
  bool Fail(const std::string& why);
  static void AppendGlobals(std::vector<uint8_t>& out, const Globals& g);

  std::vector<uint8_t> m_bytes;
  std::vector<Item> m_items;
  std::vector<Collection> m_collections;
  std::vector<Field> m_fields;
  std::vector<Globals> m_globalsAtCollection;  // state in force where each collection begins
  std::vector<std::vector<Globals>> m_stackAtCollection;
  std::array<std::array<uint32_t, 256>, 3> m_bits{};
  bool m_usesReportIds = false;
  bool m_valid = false;
  std::string m_error;
};

}  // namespace platform::hid

/*
 * Parses a HID report descriptor in one pass over its short items. The pass tracks global state
 * with a push/pop stack, pending local usages and collection depth. For each top-level collection
 * it records the usage, byte span and report ids; for each field, its bit layout and usages; and
 * for each kind and id, a running total of bits. Any malformed input goes through Fail, which
 * empties the parsed tables so a failed parse has no collections or fields. The queries then read
 * these tables: report byte lengths for capabilities, whether an input report belongs to a
 * collection, and a standalone descriptor for one collection.
 */
#include "platform/hid/ReportDescriptor.h"

#include <algorithm>

namespace platform::hid {

namespace {

// Values of the high nibble of an item's prefix byte, as Parse extracts it into Item::tag.
enum MainTag : uint8_t { kInput = 8, kOutput = 9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag : uint8_t {
  kUsagePage = 0,
  kLogicalMin = 1,
  kLogicalMax = 2,
  kPhysicalMin = 3,
  kPhysicalMax = 4,
  kUnitExponent = 5,
  kUnit = 6,
  kReportSize = 7,
  kReportId = 8,
  kReportCount = 9,
  kPush = 0xA,
  kPop = 0xB
};
enum LocalTag : uint8_t { kUsage = 0, kUsageMin = 1, kUsageMax = 2 };

// Exceeding either limit makes Parse fail rather than grow without bound.
constexpr size_t kMaxUsages = 4096;
constexpr size_t kMaxStack = 16;
// That is 32768. With report size capped at 32 bits, size times count is at most 1048576, which
// fits in uint32_t.
constexpr size_t kMaxReportCount = 8 * ReportDescriptor::kMaxReportBytes;

// Size 1 data 0xFF gives -1, size 2 data 0xFFFF gives -1, and four-byte data is reinterpreted as
// is. A size of 0 carries data 0 and falls to the default.
int32_t SignExtend(uint32_t v, uint8_t size) {
  switch (size) {
    case 1: return static_cast<int8_t>(v);
    case 2: return static_cast<int16_t>(v);
    default: return static_cast<int32_t>(v);
  }
}

// Page 0x0001 with a one-byte usage 0x30 gives 0x00010030.
uint32_t WithPage(uint32_t usage, uint8_t size, uint16_t page) {
  // A four-byte usage carries its own page.
  return size == 4 ? usage : (static_cast<uint32_t>(page) << 16) | (usage & 0xFFFF);
}

// The size code for four bytes is 3, and data is written little-endian. For example, type 1, tag
// 7, size 4 gives prefix 0x77 followed by four bytes. Size 0 writes only the prefix, as Push
// needs.
void AppendItem(std::vector<uint8_t>& out, uint8_t type, uint8_t tag, uint32_t value, uint8_t size = 4) {
  out.push_back(static_cast<uint8_t>((tag << 4) | (type << 2) | (size == 4 ? 3 : size)));
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// A range clamps at usageMax: min 0x10001, max 0x10003, i = 5 gives 0x10003. A list repeats its
// last usage past its end, and an empty list gives 0.
uint32_t ReportDescriptor::Field::UsageAt(size_t i) const {
  if (isRange) {
    uint64_t u = static_cast<uint64_t>(usageMin) + i;
    return u > usageMax ? usageMax : static_cast<uint32_t>(u);
  }
  if (usages.empty()) return 0;
  return usages[std::min(i, usages.size() - 1)];
}

// m_bytes and m_items are left as parsed so far; only the derived tables are cleared. Returning
// false lets Parse write `return Fail(...)`.
bool ReportDescriptor::Fail(const std::string& why) {
  m_error = why;
  m_valid = false;
  m_collections.clear();
  m_fields.clear();
  m_globalsAtCollection.clear();
  m_stackAtCollection.clear();
  m_bits = {};
  m_usesReportIds = false;
  return false;
}

bool ReportDescriptor::Parse(const uint8_t* bytes, size_t length) {
  // Every result is reset first, so one object can be parsed again.
  m_bytes.assign(bytes, bytes + length);
  m_items.clear();
  m_collections.clear();
  m_fields.clear();
  m_globalsAtCollection.clear();
  m_stackAtCollection.clear();
  m_bits = {};
  m_usesReportIds = false;
  m_valid = false;
  m_error.clear();
  if (length == 0) return Fail("empty descriptor");

  Globals g;
  std::vector<Globals> stack;
  std::vector<uint32_t> usages;
  bool haveMin = false, haveMax = false;
  uint32_t usageMin = 0, usageMax = 0;
  uint8_t usageMinSize = 0, usageMaxSize = 0;
  size_t depth = 0;
  uint16_t linkCount = 0;               // collections seen inside the current top-level one
  std::vector<uint16_t> linkStack;      // link collection number per open depth
  Globals globalsAtBoundary;            // globals in force after the last top-level End Collection
  std::vector<Globals> stackAtBoundary;  // and the push stack there
  // Starts at 0 so the first collection's span includes any global items that come before it.
  size_t boundary = 0;

  auto clearLocals = [&] {
    usages.clear();
    haveMin = haveMax = false;
    usageMin = usageMax = 0;
  };

  size_t pos = 0;
  while (pos < length) {
    const uint8_t prefix = bytes[pos];
    // A long item has a 0xFE prefix, a data-size byte, a tag byte, then the data. It is skipped
    // whole and not added to m_items.
    if (prefix == 0xFE) {  // long item
      if (pos + 3 > length) return Fail("truncated long item");
      const size_t size = bytes[pos + 1];
      if (pos + 3 + size > length) return Fail("truncated long item");
      pos += 3 + size;
      continue;
    }
    Item item;
    item.offset = pos;
    // Size code 3 means four data bytes, not three.
    item.size = static_cast<uint8_t>((prefix & 3) == 3 ? 4 : (prefix & 3));
    item.type = static_cast<uint8_t>((prefix >> 2) & 3);
    item.tag = static_cast<uint8_t>(prefix >> 4);
    if (pos + 1 + item.size > length) return Fail("truncated item at offset " + std::to_string(pos));
    for (uint8_t i = 0; i < item.size; ++i) item.data |= static_cast<uint32_t>(bytes[pos + 1 + i]) << (8 * i);
    pos += 1 + item.size;
    m_items.push_back(item);

    if (item.type == 0) {  // main
      switch (item.tag) {
        case kCollection: {
          if (depth == 0) {
            Collection c;
            // The span starts right after the previous top-level End Collection, so the global
            // items that set up this collection belong to it.
            c.begin = boundary;
            uint32_t full = static_cast<uint32_t>(g.usagePage) << 16;
            // The first explicit usage wins, then Usage Minimum, and otherwise usage 0 on the
            // current page.
            if (!usages.empty()) {
              full = usages.front();
            } else if (haveMin) {
              full = WithPage(usageMin, usageMinSize, g.usagePage);
            }
            c.usagePage = static_cast<uint16_t>(full >> 16);
            c.usage = static_cast<uint16_t>(full & 0xFFFF);
            m_collections.push_back(c);
            // The state saved is the one at the boundary, not at this item. Replaying it and then
            // the bytes from c.begin reproduces the state the collection saw.
            m_globalsAtCollection.push_back(globalsAtBoundary);
            m_stackAtCollection.push_back(stackAtBoundary);
            linkCount = 0;
            linkStack.clear();
            // The top-level collection is link 0, and nested ones are numbered 1, 2, … in order of
            // appearance within it.
            linkStack.push_back(0);
          } else {
            ++linkCount;
            linkStack.push_back(linkCount);
          }
          if (++depth > 64) return Fail("collections nested too deeply");
          break;
        }
        case kEndCollection:
          if (depth == 0) return Fail("End Collection without Collection");
          --depth;
          if (!linkStack.empty()) linkStack.pop_back();
          if (depth == 0) {
            // One past the End Collection item, because pos has already moved past it.
            m_collections.back().end = pos;
            boundary = pos;
            globalsAtBoundary = g;
            stackAtBoundary = stack;
          }
          break;
        case kInput:
        case kOutput:
        case kFeature: {
          if (depth == 0) return Fail("main item outside a collection");
          const auto kind = item.tag == kInput    ? ReportKind::Input
                            : item.tag == kOutput ? ReportKind::Output
                                                  : ReportKind::Feature;
          const auto k = static_cast<size_t>(kind);
          if (g.reportSize > 32) return Fail("report size above 32 bits");
          if (g.reportCount > kMaxReportCount) return Fail("report count too large");
          const uint32_t bits = g.reportSize * g.reportCount;
          // Indexed by kind and report id, with id 0 for reports without one. The current total is
          // the new field's bitOffset, and it keeps growing across collections that share an id.
          uint32_t& total = m_bits[k][g.reportId];
          // Caps one report at 8 × 4096 = 32768 data bits.
          if (total + bits > 8 * kMaxReportBytes) return Fail("report too long");
          Collection& col = m_collections.back();
          auto& ids = col.reportIds[k];
          // The id is recorded even for a zero-bit item, so HasInputReport and ReportByteLength
          // still see it.
          if (std::find(ids.begin(), ids.end(), g.reportId) == ids.end()) ids.push_back(g.reportId);
          if (bits > 0) {
            Field f;
            f.kind = kind;
            f.reportId = g.reportId;
            f.bitOffset = total;
            f.bitSize = static_cast<uint16_t>(g.reportSize);
            f.count = static_cast<uint16_t>(g.reportCount);
            f.flags = item.data;
            f.usagePage = g.usagePage;
            for (uint32_t u : usages) f.usages.push_back(u);
            if (haveMin && haveMax) {
              f.isRange = true;
              f.usageMin = WithPage(usageMin, usageMinSize, g.usagePage);
              f.usageMax = WithPage(usageMax, usageMaxSize, g.usagePage);
              if (f.usageMax < f.usageMin) return Fail("usage maximum below minimum");
            }
            f.logicalMin = g.logicalMin;
            // Logical Minimum 0 with Logical Maximum 0xFF in one byte sign-extends to -1; since
            // the minimum is not negative, masking gives 255.
            f.logicalMax = SignExtend(g.logicalMaxRaw, g.logicalMaxSize);
            // A maximum written in too few bytes reads as negative; with a
            // non-negative minimum it is meant unsigned.
            if (f.logicalMin >= 0 && f.logicalMax < 0) f.logicalMax = static_cast<int32_t>(g.logicalMaxRaw & 0x7FFFFFFF);
            f.physicalMin = g.physicalMin;
            f.physicalMax = g.physicalMax;
            f.unitExponent = g.unitExponent;
            f.unit = g.unit;
            f.collection = m_collections.size() - 1;
            f.linkCollection = linkStack.empty() ? 0 : linkStack.back();
            m_fields.push_back(std::move(f));
          }
          total += bits;
          break;
        }
        default:
          return Fail("unknown main item tag " + std::to_string(item.tag));
      }
      // Locals are cleared after every main item, including Collection and End Collection.
      clearLocals();
    } else if (item.type == 1) {  // global
      switch (item.tag) {
        case kUsagePage: g.usagePage = static_cast<uint16_t>(item.data); break;
        case kLogicalMin: g.logicalMin = SignExtend(item.data, item.size); break;
        case kLogicalMax:
          g.logicalMaxRaw = item.data;
          g.logicalMaxSize = item.size;
          break;
        case kPhysicalMin: g.physicalMin = SignExtend(item.data, item.size); break;
        case kPhysicalMax: g.physicalMax = SignExtend(item.data, item.size); break;
        case kUnitExponent: {
          // 0xE gives 14 − 16 = −2.
          int v = static_cast<int>(item.data & 0xF);  // four-bit signed nibble
          g.unitExponent = static_cast<int8_t>(v >= 8 ? v - 16 : v);
          break;
        }
        case kUnit: g.unit = item.data; break;
        case kReportSize: g.reportSize = item.data; break;
        case kReportId:
          // Zero and values above 255 fail; id 0 stays reserved for reports without an id.
          if (item.data == 0 || item.data > 255) return Fail("report id out of range");
          g.reportId = static_cast<uint8_t>(item.data);
          m_usesReportIds = true;
          break;
        case kReportCount: g.reportCount = item.data; break;
        case kPush:
          if (stack.size() >= kMaxStack) return Fail("push stack overflow");
          stack.push_back(g);
          break;
        case kPop:
          if (stack.empty()) return Fail("pop without push");
          g = stack.back();
          stack.pop_back();
          break;
        // Unknown global tags are ignored.
        default: break;
      }
    } else if (item.type == 2) {  // local
      switch (item.tag) {
        case kUsage:
          if (usages.size() >= kMaxUsages) return Fail("too many usages");
          // An explicit usage takes the page in force at its own item, while a usage range takes
          // the page in force at the main item.
          usages.push_back(WithPage(item.data, item.size, g.usagePage));
          break;
        case kUsageMin:
          haveMin = true;
          usageMin = item.data;
          usageMinSize = item.size;
          break;
        case kUsageMax:
          haveMax = true;
          usageMax = item.data;
          usageMaxSize = item.size;
          break;
        default: break;
      }
    }
  }
  if (depth != 0) return Fail("unclosed collection");
  if (m_collections.empty()) return Fail("no collection");
  // A descriptor with report ids may not also have reports without one.
  if (m_usesReportIds) {
    for (const auto& kindBits : m_bits)
      if (kindBits[0] != 0) return Fail("report without id in a descriptor with report ids");
  }
  m_valid = true;
  return true;
}

uint32_t ReportDescriptor::ReportBits(ReportKind kind, uint8_t reportId) const {
  return m_bits[static_cast<size_t>(kind)][reportId];
}

uint16_t ReportDescriptor::ReportByteLength(ReportKind kind, size_t collection) const {
  if (collection >= m_collections.size()) return 0;
  uint32_t longest = 0;
  bool any = false;
  for (uint8_t id : m_collections[collection].reportIds[static_cast<size_t>(kind)]) {
    longest = std::max(longest, ReportBits(kind, id));
    any = true;
  }
  if (!any) return 0;
  // One byte is added for the id even without report ids, matching the zero byte that
  // HidapiConnection::Read prepends in that case: 64 bits give 8 + 1 = 9.
  return static_cast<uint16_t>((longest + 7) / 8 + 1);
}

Capabilities ReportDescriptor::CapabilitiesOf(size_t collection) const {
  Capabilities caps;
  if (collection >= m_collections.size()) return caps;
  caps.usagePage = m_collections[collection].usagePage;
  caps.usage = m_collections[collection].usage;
  caps.inputReportByteLength = ReportByteLength(ReportKind::Input, collection);
  caps.outputReportByteLength = ReportByteLength(ReportKind::Output, collection);
  caps.featureReportByteLength = ReportByteLength(ReportKind::Feature, collection);
  return caps;
}

bool ReportDescriptor::HasInputReport(size_t collection, uint8_t firstByte) const {
  if (collection >= m_collections.size()) return false;
  const auto& ids = m_collections[collection].reportIds[static_cast<size_t>(ReportKind::Input)];
  // Without report ids, a collection that declares any input report accepts every report, whatever
  // its first byte.
  if (!m_usesReportIds) return !ids.empty();
  return std::find(ids.begin(), ids.end(), firstByte) != ids.end();
}

void ReportDescriptor::AppendGlobals(std::vector<uint8_t>& out, const Globals& g) {
  // Every global explicitly, so a pushed state and the current one cannot leak into each other.
  AppendItem(out, 1, kUsagePage, g.usagePage);
  // Globals are written with four data bytes; Logical Maximum keeps its original size so it is
  // re-read with the same sign.
  AppendItem(out, 1, kLogicalMin, static_cast<uint32_t>(g.logicalMin));
  AppendItem(out, 1, kLogicalMax, g.logicalMaxRaw, g.logicalMaxSize);  // as written: its size gives its sign
  AppendItem(out, 1, kPhysicalMin, static_cast<uint32_t>(g.physicalMin));
  AppendItem(out, 1, kPhysicalMax, static_cast<uint32_t>(g.physicalMax));
  AppendItem(out, 1, kUnitExponent, static_cast<uint32_t>(g.unitExponent) & 0xF);
  AppendItem(out, 1, kUnit, g.unit);
  AppendItem(out, 1, kReportSize, g.reportSize);
  AppendItem(out, 1, kReportCount, g.reportCount);
  // Report id 0 is left out because Parse rejects an explicit id of 0.
  if (g.reportId != 0) AppendItem(out, 1, kReportId, g.reportId);
}

std::vector<uint8_t> ReportDescriptor::CollectionDescriptor(size_t collection) const {
  std::vector<uint8_t> out;
  if (collection >= m_collections.size()) return out;
  // Pushed states are replayed oldest first, each followed by Push, so a Pop inside the collection
  // finds the same stack it found in the full descriptor.
  for (const Globals& pushed : m_stackAtCollection[collection]) {
    AppendGlobals(out, pushed);
    AppendItem(out, 1, kPush, 0, 0);
  }
  AppendGlobals(out, m_globalsAtCollection[collection]);
  const Collection& c = m_collections[collection];
  out.insert(out.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(c.begin),
             m_bytes.begin() + static_cast<std::ptrdiff_t>(c.end));
  return out;
}

}  // namespace platform::hid

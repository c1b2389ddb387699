/*
 * Builds and takes apart HID interface paths in the Windows form. Parsing goes by tag and by
 * separator, so it reads paths from every backend in the same way.
 */
#include "platform/hid/HidPath.h"

#include <cctype>
#include <cstdio>

namespace platform::hid {

namespace {
constexpr const char* kHidClassGuid = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// Vendor 0x3a6d, product 0x6c21, interface 1 and collection 2 give
// "\\?\hid#vid_3a6d&pid_6c21&mi_01&col02#", then the instance, '#' and the class GUID.
std::string HidPath::Build(uint16_t vendorId, uint16_t productId, int interfaceNumber, uint32_t collection,
                           const std::string& instance) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendorId, productId);
  std::string path = std::string("\\\\?\\hid#") + ids;
  if (interfaceNumber >= 0) {
    char mi[16];
    // Only the low byte is kept, so interface 0x101 also prints as "01".
    std::snprintf(mi, sizeof mi, "&mi_%02x", static_cast<unsigned>(interfaceNumber & 0xFF));
    path += mi;
  }
  if (collection > 0) {
    char col[16];
    std::snprintf(col, sizeof col, "&col%02x", static_cast<unsigned>(collection & 0xFF));
    path += col;
  }
  return path + "#" + instance + "#" + kHidClassGuid;
}

uint32_t HidPath::ParseNumber(const std::string& path, const std::string& tag) {
  if (tag.empty() || path.size() < tag.size()) return 0;
  // The first match decides, even when no hex digit follows it; the result is then 0.
  for (size_t i = 0; i + tag.size() <= path.size(); ++i) {
    bool match = true;
    for (size_t j = 0; j < tag.size() && match; ++j)
      match = std::tolower(static_cast<unsigned char>(path[i + j])) == std::tolower(static_cast<unsigned char>(tag[j]));
    if (!match) continue;
    uint32_t value = 0;
    // At most eight digits, so the number cannot overflow.
    for (size_t k = i + tag.size(); k < path.size() && k < i + tag.size() + 8; ++k) {
      const int c = std::tolower(static_cast<unsigned char>(path[k]));
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else break;
      // For "&col02#" with tag "&col", the value goes 0, then 2, and '#' stops the loop, so the
      // result is 2.
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
  }
  return 0;
}

std::string HidPath::Instance(const std::string& path) {
  const size_t first = path.find('#');
  if (first == std::string::npos) return {};
  const size_t second = path.find('#', first + 1);
  if (second == std::string::npos) return {};
  const size_t third = path.find('#', second + 1);
  if (third == std::string::npos) return {};
  // For "\\?\hid#vid_...#inst#{...}" this returns "inst".
  return path.substr(second + 1, third - second - 1);
}

}  // namespace platform::hid

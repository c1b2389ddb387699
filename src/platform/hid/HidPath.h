#pragma once
// Interface paths in the Windows form, which every backend hands out so that
// path parsing is the same everywhere:
//   \\?\hid#vid_3a6d&pid_6c21&mi_01&col02#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}
#include <cstdint>
#include <string>

namespace platform::hid {

class HidPath {
 public:
  // interfaceNumber < 0 leaves out "&mi_"; collection 0 leaves out "&col"
  // (a single-collection interface has no collection tag).
  static std::string Build(uint16_t vendorId, uint16_t productId, int interfaceNumber, uint32_t collection,
                           const std::string& instance);
  // Hexadecimal number right after the tag (found without regard to case); 0 if absent.
  static uint32_t ParseNumber(const std::string& path, const std::string& tag);
  static uint32_t VendorId(const std::string& path) { return ParseNumber(path, "vid_"); }
  static uint32_t ProductId(const std::string& path) { return ParseNumber(path, "pid_"); }
  static uint32_t InterfaceNumber(const std::string& path) { return ParseNumber(path, "&mi_"); }
  static uint32_t CollectionNumber(const std::string& path) { return ParseNumber(path, "&col"); }
  // The instance part between the second and third '#', empty if malformed.
  static std::string Instance(const std::string& path);
};

}  // namespace platform::hid

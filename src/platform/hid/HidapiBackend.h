#pragma once
// Real devices through hidapi (hidraw on Linux). hidraw opens a whole USB
// interface; this backend lists one path per top-level collection of its
// report descriptor (read from sysfs) and filters input reports by report id.
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace platform::hid {

class HidapiBackend : public Backend {
 public:
  HidapiBackend();
  ~HidapiBackend() override;
  std::vector<std::string> Enumerate() override;
  std::unique_ptr<Connection> Open(const std::string& path, bool read, bool write, bool exclusive,
                                   OpenStatus* status) override;

  // The report descriptor of a hidraw node ("hidraw3"), empty when unreadable.
  static std::vector<uint8_t> ReadNodeDescriptor(const std::string& node);
  // Paths for one hidraw node given its descriptor (no collections: one path without "&col").
  static std::vector<std::string> PathsForNode(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                                               const std::string& node, const std::vector<uint8_t>& descriptor);
  // "hidraw<digits>" only: the instance part of a path is outside input.
  static bool IsValidNode(const std::string& node);
};

}  // namespace platform::hid

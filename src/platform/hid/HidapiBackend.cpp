/*
 * Lists and opens HID devices through hidapi on Linux hidraw nodes. Enumerate gathers unique
 * hidraw nodes while holding the shared hidapi mutex. It then reads each node's report descriptor
 * from sysfs and turns it into one path per top-level collection. Open works in reverse: it takes
 * the node and collection number back out of a path, checks both against the descriptor, opens
 * /dev/<node> and hands the device, its attributes, the parsed descriptor and a zero-based
 * collection index to a HidapiConnection. The constructor calls hid_init under the same mutex that
 * Enumerate holds.
 */
#include "platform/hid/HidapiBackend.h"

#include <hidapi/hidapi.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/hid/HidPath.h"
#include "platform/hid/HidapiConnection.h"
#include "platform/hid/ReportDescriptor.h"

namespace platform::hid {

namespace {
std::mutex g_hidapiMutex;  // hid_init, hid_enumerate and hid_exit share global state

// Returns the text after the last slash, or the whole string when there is none: "/dev/hidraw3"
// gives "hidraw3". A null path gives an empty string, which IsValidNode rejects.
std::string NodeOf(const char* devicePath) {
  std::string p = devicePath ? devicePath : "";
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

HidapiBackend::HidapiBackend() {
  std::lock_guard lock(g_hidapiMutex);
  hid_init();
}

HidapiBackend::~HidapiBackend() = default;

bool HidapiBackend::IsValidNode(const std::string& node) {
  // More than six characters means at least one digit follows "hidraw", and the loop allows only
  // digits after the prefix. So no '/' or '.' can reach the sysfs or /dev names built from a node.
  if (node.size() <= 6 || node.size() > 16 || node.compare(0, 6, "hidraw") != 0) return false;
  for (size_t i = 6; i < node.size(); ++i)
    if (node[i] < '0' || node[i] > '9') return false;
  return true;
}

std::vector<uint8_t> HidapiBackend::ReadNodeDescriptor(const std::string& node) {
  if (!IsValidNode(node)) return {};
  // Returns an empty vector when the node is invalid or the file cannot be opened;
  // ReportDescriptor then fails to parse it.
  std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> HidapiBackend::PathsForNode(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                                                     const std::string& node,
                                                     const std::vector<uint8_t>& descriptor) {
  ReportDescriptor parsed(descriptor);
  // An empty or unparsable descriptor counts as zero collections, so the node still gets one path,
  // with collection number 0.
  const size_t count = parsed.IsValid() ? parsed.Collections().size() : 0;
  std::vector<std::string> paths;
  // Windows numbers collections only when an interface has more than one.
  if (count <= 1) {
    paths.push_back(HidPath::Build(vendorId, productId, interfaceNumber, 0, node));
    return paths;
  }
  // Collections are numbered from 1: a descriptor with three top-level collections gives col 1, 2
  // and 3, and Open subtracts one again.
  for (size_t i = 0; i < count; ++i)
    paths.push_back(HidPath::Build(vendorId, productId, interfaceNumber, static_cast<uint32_t>(i + 1), node));
  return paths;
}

std::vector<std::string> HidapiBackend::Enumerate() {
  struct Node {
    uint16_t vendorId, productId;
    int interfaceNumber;
    std::string node;
  };
  std::vector<Node> nodes;
  {
    std::lock_guard lock(g_hidapiMutex);
    hid_device_info* list = hid_enumerate(0, 0);
    std::set<std::string> seen;  // hidapi lists a node once per top-level usage
    for (hid_device_info* d = list; d; d = d->next) {
      std::string node = NodeOf(d->path);
      // Only the first entry for each node is kept, so its vendor, product and interface stand for
      // the whole node.
      if (!IsValidNode(node) || !seen.insert(node).second) continue;
      nodes.push_back({d->vendor_id, d->product_id, d->interface_number, node});
    }
    // The list is freed inside the lock, and the sysfs reads below run after the mutex is
    // released.
    hid_free_enumeration(list);
  }
  std::vector<std::string> paths;
  for (const Node& n : nodes) {
    auto more = PathsForNode(n.vendorId, n.productId, n.interfaceNumber, n.node, ReadNodeDescriptor(n.node));
    paths.insert(paths.end(), more.begin(), more.end());
  }
  return paths;
}

std::unique_ptr<Connection> HidapiBackend::Open(const std::string& path, bool read, bool write, bool exclusive,
                                                OpenStatus* status) {
  // hidraw has no access or sharing modes: a node is always opened for both.
  (void)read;
  (void)write;
  (void)exclusive;
  // The local fallback lets the code below assign the status unconditionally when the caller
  // passed null.
  OpenStatus dummy;
  OpenStatus& result = status ? *status : dummy;
  const std::string node = HidPath::Instance(path);
  if (!IsValidNode(node)) {
    result = OpenStatus::NotFound;
    return nullptr;
  }
  const std::string devNode = "/dev/" + node;
  ReportDescriptor descriptor(ReadNodeDescriptor(node));
  // Col 0 means the path names no collection, and index 0 is used. With a three-collection
  // descriptor, col 2 gives index 1, while col 4 (or any col on an unparsable descriptor) gives
  // NotFound before the device is opened.
  const uint32_t col = HidPath::CollectionNumber(path);
  size_t collection = 0;
  if (col > 0) {
    if (!descriptor.IsValid() || col > descriptor.Collections().size()) {
      result = OpenStatus::NotFound;
      return nullptr;
    }
    collection = col - 1;
  }
  hid_device* device = hid_open_path(devNode.c_str());
  if (!device) {
    // After a failed open, access() sorts the cause: a missing node is NotFound, an existing one
    // without read-write access and with EACCES is PermissionDenied, and anything else is Failed.
    if (::access(devNode.c_str(), F_OK) != 0) result = OpenStatus::NotFound;
    else if (::access(devNode.c_str(), R_OK | W_OK) != 0 && errno == EACCES) result = OpenStatus::PermissionDenied;
    else result = OpenStatus::Failed;
    return nullptr;
  }
  Attributes attributes;
  // The ids parsed from the path are used when hid_get_device_info returns null; versionNumber
  // then keeps its default.
  attributes.vendorId = static_cast<uint16_t>(HidPath::VendorId(path));
  attributes.productId = static_cast<uint16_t>(HidPath::ProductId(path));
  if (hid_device_info* info = hid_get_device_info(device)) {
    attributes.vendorId = info->vendor_id;
    attributes.productId = info->product_id;
    attributes.versionNumber = info->release_number;
  }
  result = OpenStatus::Ok;
  return std::make_unique<HidapiConnection>(device, attributes, std::move(descriptor), collection);
}

}  // namespace platform::hid

// Unpack on arbitrary descriptors and reports: the first byte says how long
// the descriptor is, the rest of the input is split into reports.
#include "device/HidDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t descriptorLength = std::min<size_t>(data[0], size - 1);
  std::vector<uint8_t> descriptor(data + 1, data + 1 + descriptorLength);
  auto items = HidDevice::BuildDataItems(descriptor);
  const uint8_t* rest = data + 1 + descriptorLength;
  size_t left = size - 1 - descriptorLength;
  while (left > 0) {
    const size_t n = std::min<size_t>(rest[0] % 80 + 1, left);
    // Copied so that a read past the report is caught.
    std::vector<uint8_t> report(rest, rest + n);
    HidDevice::UnpackItems(items, report.data(), report.size());
    rest += n;
    left -= n;
  }
  return 0;
}

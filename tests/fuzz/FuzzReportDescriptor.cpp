// The descriptor parser on arbitrary bytes: it either parses, and every
// collection's standalone descriptor parses again to the same capabilities,
// or it fails with no collections.
#include <cstdlib>

#include "platform/hid/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::hid::ReportDescriptor d;
  if (!d.Parse(data, size)) {
    if (!d.Collections().empty() || !d.Fields().empty()) std::abort();
    return 0;
  }
  for (size_t i = 0; i < d.Collections().size(); ++i) {
    platform::hid::ReportDescriptor part(d.CollectionDescriptor(i));
    if (!part.IsValid()) std::abort();
    const auto a = d.CapabilitiesOf(i);
    const auto b = part.CapabilitiesOf(0);
    if (a.usagePage != b.usagePage || a.usage != b.usage) std::abort();
    for (uint8_t id = 0; id < 8; ++id) (void)d.HasInputReport(i, id);
  }
  return 0;
}

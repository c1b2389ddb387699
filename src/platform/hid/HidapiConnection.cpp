#include "platform/hid/HidapiConnection.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform::hid {

HidapiConnection::HidapiConnection(hid_device_* device, Attributes attributes, ReportDescriptor descriptor,
                                   size_t collection)
    : m_device(device), m_attributes(attributes), m_descriptor(std::move(descriptor)), m_collection(collection) {
  if (m_descriptor.IsValid()) {
    m_caps = m_descriptor.CapabilitiesOf(m_collection);
    m_collectionDescriptor = m_descriptor.CollectionDescriptor(m_collection);
  }
}

HidapiConnection::~HidapiConnection() {
  if (m_device) hid_close(m_device);
}

int HidapiConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  if (!buffer || length == 0) return 0;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  // Room for the longest report plus the id byte a descriptor without ids lacks.
  uint8_t report[ReportDescriptor::kMaxReportBytes + 1];
  const bool filter = m_descriptor.IsValid();
  const bool prependId = filter && !m_descriptor.UsesReportIds();
  for (;;) {
    if (m_cancelled) return 0;
    int slice = kSliceMs;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 0;
      slice = static_cast<int>(std::min<long long>(slice, left));
    }
    uint8_t* target = prependId ? report + 1 : report;
    const int n = hid_read_timeout(m_device, target, ReportDescriptor::kMaxReportBytes, slice);
    if (n < 0) return -1;
    if (n == 0) continue;
    size_t got = static_cast<size_t>(n);
    if (prependId) {
      report[0] = 0;
      ++got;
    }
    // hidraw hands every collection's reports to every reader of the node.
    if (filter && !m_descriptor.HasInputReport(m_collection, report[0])) continue;
    const size_t copied = std::min(got, length);
    std::memcpy(buffer, report, copied);
    return static_cast<int>(copied);
  }
}

int HidapiConnection::Write(const uint8_t* buffer, size_t length, int timeoutMs) {
  // hidraw writes block in the kernel until the endpoint takes the report;
  // there is no way to bound them from here.
  (void)timeoutMs;
  if (!buffer || length == 0 || m_cancelled) return 0;
  std::lock_guard lock(m_writeMutex);
  const int n = hid_write(m_device, buffer, length);
  return n < 0 ? -1 : n;
}

bool HidapiConnection::SetOutputReport(const uint8_t* buffer, size_t length) {
  // hidapi 0.13 has no control-pipe output report; hidraw sends a written
  // report on the control pipe when the interface has no OUT endpoint.
  if (!buffer || length == 0) return false;
  std::lock_guard lock(m_writeMutex);
  return hid_write(m_device, buffer, length) >= 0;
}

}  // namespace platform::hid

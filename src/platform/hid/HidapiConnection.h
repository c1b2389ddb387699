#pragma once
// One top-level collection of a hidraw node opened through hidapi.
#include <atomic>
#include <mutex>

#include "platform/hid/HidBackend.h"
#include "platform/hid/ReportDescriptor.h"

struct hid_device_;

namespace platform::hid {

class HidapiConnection : public Connection {
 public:
  HidapiConnection(hid_device_* device, Attributes attributes, ReportDescriptor descriptor, size_t collection);
  ~HidapiConnection() override;
  Attributes GetAttributes() const override { return m_attributes; }
  Capabilities GetCapabilities() const override { return m_caps; }
  std::vector<uint8_t> GetReportDescriptor() const override { return m_collectionDescriptor; }
  int Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  int Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  bool SetOutputReport(const uint8_t* buffer, size_t length) override;
  void Cancel() override { m_cancelled = true; }

  // Reads wait in slices this long so that Cancel takes effect at once.
  static constexpr int kSliceMs = 10;

 private:
  hid_device_* m_device;
  Attributes m_attributes;
  ReportDescriptor m_descriptor;
  size_t m_collection;
  Capabilities m_caps;
  std::vector<uint8_t> m_collectionDescriptor;
  std::atomic<bool> m_cancelled{false};
  std::mutex m_writeMutex;
};

}  // namespace platform::hid

#pragma once
// The seam under the HID record: one backend lists and opens HID collections.
// hidapi serves real devices; the emulator (emu/) serves tests and --simulate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::hid {

struct Attributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

// Capabilities of one top-level collection, lengths include the report id byte.
struct Capabilities {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
};

enum class OpenStatus { Ok, NotFound, PermissionDenied, Failed };

// One opened top-level collection. Read and Write may run on one thread while
// another calls Cancel or destroys nothing yet: Cancel makes a pending or the
// next transfer return at once until the connection is destroyed.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Attributes GetAttributes() const = 0;
  virtual Capabilities GetCapabilities() const = 0;
  // The report descriptor of this collection alone (what the record's parser reads).
  virtual std::vector<uint8_t> GetReportDescriptor() const = 0;
  // Reads one input report of this collection (first byte the report id).
  // Returns the byte count, 0 on time-out or cancel, -1 when the device is gone.
  // timeoutMs < 0 waits without limit (still cancellable).
  virtual int Read(uint8_t* buffer, size_t length, int timeoutMs) = 0;
  // Writes one output report (first byte the report id). Same results as Read.
  virtual int Write(const uint8_t* buffer, size_t length, int timeoutMs) = 0;
  // Sends an output report on the control pipe, outside Read and Write.
  virtual bool SetOutputReport(const uint8_t* buffer, size_t length) = 0;
  virtual void Cancel() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Paths in the Windows form "...vid_XXXX&pid_XXXX&mi_XX&colXX...", one per
  // top-level collection, collections numbered in report-descriptor order.
  virtual std::vector<std::string> Enumerate() = 0;
  virtual std::unique_ptr<Connection> Open(const std::string& path, bool read, bool write, bool exclusive,
                                           OpenStatus* status) = 0;
};

// The process-wide backend every HID record uses; hidapi unless replaced.
Backend& CurrentBackend();
// Replaces the backend (the emulator for --simulate and tests); null restores hidapi.
void SetBackend(std::shared_ptr<Backend> backend);
// The same backend, shared: a holder keeps it alive across a later SetBackend.
std::shared_ptr<Backend> CurrentBackendShared();

}  // namespace platform::hid

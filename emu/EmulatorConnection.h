/*
 * Declares the connection object handed out for an opened emulator collection. The attributes,
 * capabilities and report descriptor fixed at construction are stored and returned as copies.
 * Reads, writes and cancellation go through the shared emulator and the report queue.
 */
#pragma once
// One opened collection of the emulator.
#include <memory>
#include <vector>

#include "emu/ReportQueue.h"
#include "platform/hid/HidBackend.h"

namespace emu {

class Emulator;

class EmulatorConnection : public platform::hid::Connection {
 public:
  EmulatorConnection(std::shared_ptr<Emulator> emulator, int handle, std::shared_ptr<ReportQueue> queue,
                     platform::hid::Attributes attributes, platform::hid::Capabilities capabilities,
                     std::vector<uint8_t> descriptor);
  ~EmulatorConnection() override;

  platform::hid::Attributes GetAttributes() const override { return m_attributes; }
  platform::hid::Capabilities GetCapabilities() const override { return m_capabilities; }
  std::vector<uint8_t> GetReportDescriptor() const override { return m_descriptor; }
  int Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  int Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  bool SetOutputReport(const uint8_t* buffer, size_t length) override;
  void Cancel() override;

 private:
  std::shared_ptr<Emulator> m_emulator;
  // Identifies this connection in the emulator's Write and Close calls.
  int m_handle;
  // Read pops reports from it; Cancel marks it cancelled, which Write checks first.
  std::shared_ptr<ReportQueue> m_queue;
  platform::hid::Attributes m_attributes;
  platform::hid::Capabilities m_capabilities;
  std::vector<uint8_t> m_descriptor;
};

}  // namespace emu

/*
 * Implements one emulated HID connection. Reads pop from a report queue, while writes and output
 * reports go to the shared emulator under this connection's handle. Closing happens when the
 * object is destroyed.
 */
#include "emu/EmulatorConnection.h"

#include "emu/Emulator.h"

namespace emu {

EmulatorConnection::EmulatorConnection(std::shared_ptr<Emulator> emulator, int handle,
                                       std::shared_ptr<ReportQueue> queue, platform::hid::Attributes attributes,
                                       platform::hid::Capabilities capabilities, std::vector<uint8_t> descriptor)
    : m_emulator(std::move(emulator)),
      m_handle(handle),
      m_queue(std::move(queue)),
      m_attributes(attributes),
      m_capabilities(capabilities),
      m_descriptor(std::move(descriptor)) {}

// Closing the handle in the destructor ties the emulator's open handle to this object's lifetime.
EmulatorConnection::~EmulatorConnection() { m_emulator->Close(m_handle); }

int EmulatorConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  if (buffer == nullptr) return 0;
  return m_queue->Pop(buffer, length, timeoutMs);
}

int EmulatorConnection::Write(const uint8_t* buffer, size_t length, int) {
  // After Cancel, writes return 0 without reaching the emulator; the timeout argument is ignored.
  if (m_queue->IsCancelled()) return 0;
  if (buffer == nullptr) return 0;
  return m_emulator->Write(m_handle, buffer, length, false);
}

bool EmulatorConnection::SetOutputReport(const uint8_t* buffer, size_t length) {
  if (buffer == nullptr) return false;
  // Takes the same emulator path as Write but with the last flag set to true; any positive return
  // counts as success.
  return m_emulator->Write(m_handle, buffer, length, true) > 0;
}

void EmulatorConnection::Cancel() { m_queue->Cancel(); }

}  // namespace emu

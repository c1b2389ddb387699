/*
 * Forwards enumeration and opening to the shared Emulator, which supplies both the device paths
 * and the connection objects, so this backend adds no behaviour of its own.
 */
#include "emu/EmulatorBackend.h"

#include "emu/Emulator.h"

namespace emu {

EmulatorBackend::EmulatorBackend(std::shared_ptr<Emulator> emulator) : m_emulator(std::move(emulator)) {}

std::vector<std::string> EmulatorBackend::Enumerate() { return m_emulator->Enumerate(); }

std::unique_ptr<platform::hid::Connection> EmulatorBackend::Open(const std::string& path, bool read, bool write,
                                                                 bool exclusive, platform::hid::OpenStatus* status) {
  return m_emulator->Open(path, read, write, exclusive, status);
}

}  // namespace emu

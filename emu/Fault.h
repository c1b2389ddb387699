#pragma once
// Faults the emulator can inject into the command traffic of a port.
#include <optional>
#include <string>

namespace emu {

enum class Fault {
  NoAnswer,           // the command is executed but never answered
  StaleReport,        // an old answer (another command code) arrives before the real one
  UnsolicitedReport,  // a report nobody asked for (code 0x00) arrives before the real one
  Status0xFF,         // the answer carries status 0xFF
  Status0xFE,         // the answer carries status 0xFE
  Unreachable,        // the answer is 0xAA in byte 3, as a receiver without its device
  FailedWrite,        // the write fails; the device never sees the report
};

const char* FaultName(Fault fault);
std::optional<Fault> FaultFromName(const std::string& name);

}  // namespace emu

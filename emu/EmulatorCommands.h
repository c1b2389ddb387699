#pragma once
// Text commands for demos and the running program's control socket, one per
// line, words separated by spaces; numbers in decimal or 0x hexadecimal:
//   plug <port> | unplug <port> | plug-all
//   wireless <keyboard|mouse> on|off
//   latency <port> <ms>
//   deny-open <port> on|off
//   fault <port> <no-answer|stale|unsolicited|status-ff|status-fe|unreachable|failed-write> [count] [command code]
//   clear-faults
//   press <matrix position> | release <matrix position>
//   notify <device> <code>
//   profile <device> <profile> [second value]
//   save <file> | load <file>
//   frames [count] [bytes] | frames-clear   (the keyboard's received lighting frames)
#include <string>

#include "emu/Emulator.h"

namespace emu {

class EmulatorCommands {
 public:
  explicit EmulatorCommands(Emulator& emulator) : m_emulator(emulator) {}
  // True when the command was understood and carried out; *reply gets "ok" or why not.
  bool Run(const std::string& line, std::string* reply);

 private:
  Emulator& m_emulator;
};

}  // namespace emu

#pragma once
// The command codes of the 64-byte protocol with the framing each one uses,
// written once; the command link's routines look their code up here.
#include <cstdint>

enum class CommandShape : uint8_t {
  Simple,         // no payload, one report
  ChunkedRead,    // payload read in chunks
  ChunkedWrite,   // payload written in chunks
  AddressedRead,  // one report, length and 16-bit address
  LinkCheck,      // simple, receiver mode only
  ScreenUpload,   // chunked write, 24-bit offset, pause and progress
};

enum class CommandLock : uint8_t { Command, Stream, None };

struct CommandInfo {
  uint8_t code;
  const char* name;
  CommandShape shape;
  CommandLock lock;
  bool fixedChunk;    // always 56 payload bytes per report, whatever the mode
  bool fastExchange;  // lighting-frame time-outs, no logging, dropped while busy
};

inline constexpr CommandInfo kCommandCatalogue[] = {
    {0x01, "begin configuration", CommandShape::Simple, CommandLock::Command, false, false},
    {0x02, "end configuration", CommandShape::Simple, CommandLock::Command, false, false},
    {0x03, "read device information", CommandShape::ChunkedRead, CommandLock::Command, false, false},
    {0x05, "read configuration block", CommandShape::ChunkedRead, CommandLock::Command, false, false},
    {0x06, "write configuration block", CommandShape::ChunkedWrite, CommandLock::Command, false, false},
    {0x07, "read key table", CommandShape::ChunkedRead, CommandLock::Command, false, false},
    {0x09, "write key table", CommandShape::ChunkedWrite, CommandLock::Command, false, false},
    {0x0A, "read indexed block", CommandShape::ChunkedRead, CommandLock::Command, false, false},
    {0x0B, "write indexed block", CommandShape::ChunkedWrite, CommandLock::Stream, false, false},
    {0x12, "lighting frame", CommandShape::ChunkedWrite, CommandLock::Stream, false, true},
    {0x15, "write macro data", CommandShape::ChunkedWrite, CommandLock::Command, false, false},
    {0x17, "write data in 56-byte chunks", CommandShape::ChunkedWrite, CommandLock::None, true, false},
    {0x1A, "read status bytes", CommandShape::AddressedRead, CommandLock::Command, false, false},
    {0x1B, "read key table, second part", CommandShape::ChunkedRead, CommandLock::Command, false, false},
    {0x1C, "resume lighting control", CommandShape::Simple, CommandLock::Command, false, false},
    {0x21, "screen data", CommandShape::ScreenUpload, CommandLock::Command, false, false},
    {0x23, "begin screen upload", CommandShape::Simple, CommandLock::Command, false, false},
    {0x29, "write clock block", CommandShape::ChunkedWrite, CommandLock::Command, false, false},
    {0xAA, "link check", CommandShape::LinkCheck, CommandLock::Command, false, false},
};

// The catalogue row of a code, or null.
inline const CommandInfo* FindCommand(uint8_t code) {
  for (const CommandInfo& info : kCommandCatalogue)
    if (info.code == code) return &info;
  return nullptr;
}

#pragma once
// The report trace: one line per report, "<direction> <path> <hex bytes>".
// Directions: "out" (host to device), "set" (host to device on the control
// pipe), "lost" (a write that failed), "in" (device to host). Not thread-safe;
// the Emulator holds its lock around every call.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace emu {

class Trace {
 public:
  static constexpr size_t kDefaultCapacity = 100000;

  ~Trace();
  void Add(const char* direction, const std::string& path, const uint8_t* data, size_t length);
  std::vector<std::string> Lines() const;
  void Clear();
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // Older lines are dropped beyond this many.
  void SetCapacity(size_t lines);
  // Also appends every line to a file (flushed per line); empty path stops it.
  bool SetFile(const std::string& path);

  static std::string Format(const char* direction, const std::string& path, const uint8_t* data, size_t length);

 private:
  std::deque<std::string> m_lines;
  size_t m_capacity = kDefaultCapacity;
  bool m_enabled = true;
  std::FILE* m_file = nullptr;
};

}  // namespace emu

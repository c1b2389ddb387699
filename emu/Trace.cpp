/*
 * Add formats each report line and writes it to the open file, flushing per line. It keeps the
 * line in a bounded in-memory deque only while enabled, so the file keeps receiving lines even
 * when tracing is disabled.
 */
#include "emu/Trace.h"

#include "emu/Hex.h"

namespace emu {

Trace::~Trace() {
  if (m_file != nullptr) std::fclose(m_file);
}

std::string Trace::Format(const char* direction, const std::string& path, const uint8_t* data, size_t length) {
  std::string line = direction;
  line += ' ';
  line += path;
  line += ' ';
  line += Hex::Encode(data, length, true);
  return line;
}

void Trace::Add(const char* direction, const std::string& path, const uint8_t* data, size_t length) {
  // With neither sink active, the line is not even formatted.
  if (!m_enabled && m_file == nullptr) return;
  std::string line = Format(direction, path, data, length);
  if (m_file != nullptr) {
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
  }
  if (!m_enabled) return;
  if (m_lines.size() >= m_capacity) m_lines.pop_front();
  m_lines.push_back(std::move(line));
}

std::vector<std::string> Trace::Lines() const { return {m_lines.begin(), m_lines.end()}; }

void Trace::Clear() { m_lines.clear(); }

void Trace::SetCapacity(size_t lines) {
  // A capacity of zero is taken as one, so Add keeps the latest line and never pops from an empty
  // deque.
  m_capacity = lines == 0 ? 1 : lines;
  while (m_lines.size() > m_capacity) m_lines.pop_front();
}

bool Trace::SetFile(const std::string& path) {
  // An open file is always closed first, so an empty path only stops the file output.
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (path.empty()) return true;
  // Append mode keeps earlier runs' lines. On failure no file stays open and false is returned.
  m_file = std::fopen(path.c_str(), "a");
  return m_file != nullptr;
}

}  // namespace emu

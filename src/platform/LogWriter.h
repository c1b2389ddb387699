#pragma once
// The append-only state log. Each call opens, writes one line and closes, so
// any thread may call it; a missing folder is created first.
#include <string>

namespace platform {

class LogWriter {
 public:
  static constexpr long long kMaxSize = 4194304;

  // The log file inside the per-user data folder.
  static std::string DefaultPath();
  // "%4d-%02d-%02d-%02d-%02d-%02d:" for the given local time parts.
  static std::string Prefix(int year, int month, int day, int hour, int minute, int second);
  // Appends "<prefix><text>\n" to path; a file over kMaxSize is emptied first.
  // When the file cannot be opened, "unable to open log file" goes to stdout.
  static void Write(const std::string& path, const std::string& text);
  static void Write(const std::string& text) { Write(DefaultPath(), text); }
};

}  // namespace platform

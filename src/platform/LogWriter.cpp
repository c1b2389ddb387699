/*
 * Appends time-stamped lines to a log file, opening and closing it on every call, and starts the
 * file over once it has grown past kMaxSize.
 */
#include "platform/LogWriter.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/Folders.h"

namespace platform {

std::string LogWriter::DefaultPath() { return Folders::UserDataFolder() + "Tarnex.log"; }

std::string LogWriter::Prefix(int year, int month, int day, int hour, int minute, int second) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4d-%02d-%02d-%02d-%02d-%02d:", year, month, day, hour, minute, second);
  return buf;
}

void LogWriter::Write(const std::string& path, const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm, so concurrent writers do not share a static result.
  localtime_r(&now, &local);
  const std::string prefix = Prefix(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                    local.tm_min, local.tm_sec);

  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    std::fputs("unable to open log file\n", stdout);
    std::fflush(stdout);
    return;
  }
  // Append mode may report position 0 before the first write, so seeking to the end first makes
  // ftell give the file size.
  std::fseek(f, 0, SEEK_END);
  if (std::ftell(f) > kMaxSize) {
    std::fclose(f);
    // Reopening with "wb" truncates, so the line just formatted becomes the first of a fresh file.
    f = std::fopen(path.c_str(), "wb");
    if (!f) {
      std::fputs("unable to open log file\n", stdout);
      std::fflush(stdout);
      return;
    }
  }
  std::fputs(prefix.c_str(), f);
  std::fputs(text.c_str(), f);
  std::fputs("\n", f);
  std::fclose(f);
}

}  // namespace platform

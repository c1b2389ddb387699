#pragma once
// Writes the program's own JSON documents (profiles) behind the UI thread, so
// a click never waits on serialising and syncing a file. The newest document
// of each path is written atomically; a read of a path sees what was last
// handed over, written or not, while the file is still what we wrote. Off by
// default (tests and tools write at once); the program switches it on and
// flushes it at exit.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <json/json.h>

namespace profiles {

class DocumentSaver {
 public:
  static DocumentSaver& Instance();

  // On: Save hands over and returns; off: Save writes at once. Switching off
  // writes what is pending first.
  void SetBackground(bool on);
  bool IsBackground() const;
  // False only when a write made at once failed.
  bool Save(const std::string& path, Json::Value document);
  // The document last handed over for the path, while the file on disk is
  // still the one written from it (or not written yet).
  std::optional<Json::Value> Latest(const std::string& path);
  // Returns when every document handed over is on disk (or failed and was logged).
  void Flush();

  DocumentSaver(const DocumentSaver&) = delete;
  DocumentSaver& operator=(const DocumentSaver&) = delete;

 private:
  DocumentSaver() = default;
  ~DocumentSaver();

  struct Entry {
    Json::Value document;
    uint64_t generation = 0;
    bool queued = false;  // waiting for the writer
    bool pending = true;  // not on disk yet (queued or being written)
    std::filesystem::file_time_type writtenTime{};
    uintmax_t writtenSize = 0;
  };

  void Body();
  void StopThread();
  static bool WriteNow(const std::string& path, const Json::Value& document, Entry* record);

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::map<std::string, Entry> m_entries;
  std::deque<std::string> m_queue;
  int m_writing = 0;
  uint64_t m_generation = 0;
  bool m_background = false;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace profiles

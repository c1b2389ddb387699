/*
 * Keeps one process-wide saver that either writes JSON documents at once or hands them to a single
 * background thread, through a queue of paths and a map of entries guarded by one mutex. Save
 * records the newest document for a path with a rising generation number and queues the path once.
 * The thread writes a copy outside the lock, and it marks the entry written only if no newer Save
 * arrived meanwhile. Latest serves the kept document while it is pending, or while the file's time
 * and size still match what was written. Flush waits on m_idle.
 */
#include "profiles/DocumentSaver.h"

#include <algorithm>

#include "profiles/CJsonFile.h"
#include "profiles/ProfilesLog.h"

namespace profiles {

namespace fs = std::filesystem;

DocumentSaver& DocumentSaver::Instance() {
  static DocumentSaver saver;
  return saver;
}

DocumentSaver::~DocumentSaver() { StopThread(); }

void DocumentSaver::SetBackground(bool on) {
  if (!on) {
    StopThread();
    return;
  }
  std::lock_guard lock(m_mutex);
  if (m_background) return;
  m_background = true;
  m_stop = false;
  // The thread starts under the lock after m_stop is cleared, so Body never sees a stop left over
  // from an earlier StopThread.
  m_thread = std::thread([this] { Body(); });
}

bool DocumentSaver::IsBackground() const {
  std::lock_guard lock(m_mutex);
  return m_background;
}

void DocumentSaver::StopThread() {
  // Flush runs first so every pending document is written before the thread is told to stop. The
  // join happens outside the lock because Body needs the lock to finish.
  Flush();
  std::thread thread;
  {
    std::lock_guard lock(m_mutex);
    m_background = false;
    m_stop = true;
    thread.swap(m_thread);
  }
  m_wake.notify_all();
  if (thread.joinable()) thread.join();
  std::lock_guard lock(m_mutex);
  // Clearing the entries makes later Latest calls fall back to the files.
  m_entries.clear();
}

bool DocumentSaver::Save(const std::string& path, Json::Value document) {
  std::unique_lock lock(m_mutex);
  if (!m_background) {
    // Without the thread nothing is kept: the next read is the file's.
    m_entries.erase(path);
    lock.unlock();
    Entry written;
    return WriteNow(path, document, &written);
  }
  Entry& e = m_entries[path];
  e.document = std::move(document);
  // The generation counts every Save across all paths. Body compares it to notice a newer document
  // that arrived during a write.
  e.generation = ++m_generation;
  e.pending = true;
  // A path is queued once however often it is saved, and the thread takes the newest document when
  // it gets to it.
  if (!e.queued) {
    e.queued = true;
    m_queue.push_back(path);
  }
  lock.unlock();
  m_wake.notify_one();
  return true;
}

std::optional<Json::Value> DocumentSaver::Latest(const std::string& path) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(path);
  if (it == m_entries.end()) return std::nullopt;
  Entry& e = it->second;
  if (!e.pending) {
    // Someone else may have replaced the file since: then the file wins.
    std::error_code ec;
    const auto time = fs::last_write_time(fs::path(path), ec);
    const auto size = ec ? 0 : fs::file_size(fs::path(path), ec);
    // A failure to read the file's time or size also drops the entry.
    if (ec || time != e.writtenTime || size != e.writtenSize) {
      m_entries.erase(it);
      return std::nullopt;
    }
  }
  return e.document;
}

void DocumentSaver::Flush() {
  std::unique_lock lock(m_mutex);
  if (!m_background) return;
  // Without the thread nothing is queued, so the call returns at once.
  m_idle.wait(lock, [this] { return m_queue.empty() && m_writing == 0; });
}

bool DocumentSaver::WriteNow(const std::string& path, const Json::Value& document, Entry* record) {
  const bool ok = CJsonFile().WriteJson(path, document) == 0;
  if (!ok) {
    qCWarning(lcProfiles) << "could not write" << QString::fromStdString(path);
    return false;
  }
  std::error_code ec;
  record->writtenTime = fs::last_write_time(fs::path(path), ec);
  record->writtenSize = ec ? 0 : fs::file_size(fs::path(path), ec);
  return !ec;
}

void DocumentSaver::Body() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_queue.empty()) {
      if (m_stop) return;
      continue;
    }
    const std::string path = m_queue.front();
    m_queue.pop_front();
    auto it = m_entries.find(path);
    if (it == m_entries.end()) continue;
    // The document is copied while the lock is held, since Save may replace it once the lock is
    // released.
    const Json::Value document = it->second.document;
    const uint64_t generation = it->second.generation;
    it->second.queued = false;
    ++m_writing;
    lock.unlock();
    Entry written;
    const bool ok = WriteNow(path, document, &written);
    lock.lock();
    --m_writing;
    it = m_entries.find(path);
    // If the generation changed, a newer Save has queued the path again and the entry stays
    // pending. A failed write drops the entry, so reads go back to the file.
    if (it != m_entries.end() && it->second.generation == generation) {
      if (ok) {
        it->second.pending = false;
        it->second.writtenTime = written.writtenTime;
        it->second.writtenSize = written.writtenSize;
      } else {
        m_entries.erase(it);
      }
    }
    // Wakes Flush once nothing is queued or being written.
    if (m_queue.empty() && m_writing == 0) m_idle.notify_all();
  }
}

}  // namespace profiles

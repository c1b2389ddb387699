/*
 * Reads and writes JSON documents on disk for the profile code. A read checks the file's size
 * before loading it, then parses with comments allowed and a nesting limit, and reports why a read
 * failed. A write renders styled text, with NUL characters in keys replaced first. It goes through
 * an exclusively created temporary file beside the target, which is flushed, synced and renamed
 * over the target; on non-Windows systems the folder is then synced. Temporary names carry the
 * process id and a counter, so RemoveStaleTemporaryFiles can spot files left by other processes.
 * KeepAside moves or copies an unusable file to a free ".bad" name.
 */
#include "profiles/CJsonFile.h"

#include <QDateTime>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "profiles/ProfilesLog.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace profiles {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 strings everywhere in the program.
fs::path ToPath(const std::string& path) {
#ifdef _WIN32
  // On Windows a narrow string would be read in the local code page, so the bytes are rebuilt as a
  // u8string to be taken as UTF-8.
  return fs::path(std::u8string(path.begin(), path.end()));
#else
  return fs::path(path);
#endif
}

std::string FromPath(const fs::path& path) {
#ifdef _WIN32
  // The inverse of ToPath: u8string gives the UTF-8 bytes on Windows, where string() would convert
  // to the code page.
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
#else
  return path.string();
#endif
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// Returns false if flushing, syncing to disk or closing fails. The file is closed whatever
// happens, so the pointer must not be used afterwards.
bool SyncAndClose(std::FILE* f) {
  bool ok = std::fflush(f) == 0;
#ifdef _WIN32
  ok = ok && _commit(_fileno(f)) == 0;
#else
  ok = ok && fsync(fileno(f)) == 0;
#endif
  return std::fclose(f) == 0 && ok;
}

void SyncFolder(const fs::path& folder) {
#ifndef _WIN32
  // Syncing the folder makes the rename itself durable. An empty parent, as for a bare file name,
  // means the current folder. If the folder cannot be opened, nothing is synced.
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
#else
  (void)folder;
#endif
}

// The "x" mode fails with EEXIST when the name is already taken, so two writers never open the
// same temporary file.
std::FILE* CreateExclusive(const fs::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wbx");
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

}  // namespace

std::string CJsonFile::MakeTimeStamp() {
  // last is shared by every call, and the mutex keeps the check and the update together. Example:
  // two calls that both read 1000 ms produce 1000 and 1001, so their strings differ in the
  // milliseconds field.
  static std::mutex mutex;
  static qint64 last = 0;
  std::lock_guard lock(mutex);
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now <= last) now = last + 1;
  last = now;
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(now);
  const QDate d = t.date();
  const QTime c = t.time();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d_%02d_%02d_%02d_%03d", d.year(), d.month(), d.day(), c.hour(),
                c.minute(), c.second(), c.msec());
  return buffer;
}

std::string CJsonFile::ReadFileText(const std::string& path) const {
  std::error_code ec;
  const fs::path p = ToPath(path);
  // The size is checked before anything is read, so an oversize file is never loaded. A missing
  // file also ends here, through ec.
  const auto size = fs::file_size(p, ec);
  if (ec || size > kMaxFileSize) {
    qCDebug(lcProfiles) << "readjsonFile failed:" << QString::fromStdString(path);
    return {};
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // A short read, such as a file that shrank after the size check, gives empty text rather than a
  // partial document.
  if (static_cast<uintmax_t>(in.gcount()) != size) return {};
  return text;
}

bool CJsonFile::ParseText(std::string_view text, Json::Value* out) {
  Json::Value result;
  Json::CharReaderBuilder builder;
  // Comments are accepted and kept with the values, and stackLimit caps the nesting depth at
  // kMaxDepth.
  builder["allowComments"] = true;
  builder["collectComments"] = true;
  builder["stackLimit"] = kMaxDepth;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool ok = false;
  std::string errors;
  try {
    ok = reader->parse(text.data(), text.data() + text.size(), &result, &errors);
  } catch (const std::exception&) {
    // jsoncpp throws when the nesting limit is exceeded.
    ok = false;
  }
  // On failure out is reset to null, so a caller never sees a partly parsed document.
  if (out) *out = ok ? std::move(result) : Json::Value();
  return ok;
}

CJsonFile::ReadStatus CJsonFile::ReadJson(const std::string& path, Json::Value* out) const {
  Json::Value ignored;
  // A null out still runs every check; the parsed value then goes into a local and is discarded.
  Json::Value& result = out ? *out : ignored;
  result = Json::Value();
  std::error_code ec;
  const fs::path p = ToPath(path);
  // A folder and a missing path both count as Missing. The size checks then separate empty and
  // oversize files before any text is read.
  if (!fs::is_regular_file(p, ec)) return ReadStatus::Missing;
  const auto size = fs::file_size(p, ec);
  if (ec) return ReadStatus::Missing;
  if (size == 0) return ReadStatus::Empty;
  if (size > kMaxFileSize) return ReadStatus::TooLarge;
  const std::string text = ReadFileText(path);
  // Empty text at this point means the read itself failed after the size checks passed, and that
  // is reported as Missing.
  if (text.empty()) {
    qCDebug(lcProfiles) << "empty json text:" << QString::fromStdString(path);
    return ReadStatus::Missing;
  }
  return ParseText(text, &result) ? ReadStatus::Ok : ReadStatus::Malformed;
}

Json::Value CJsonFile::ReadJson(const std::string& path) const {
  Json::Value value;
  ReadJson(path, &value);
  return value;
}

Json::Value CJsonFile::ReadJsonKeepingBad(const std::string& path) const {
  Json::Value value;
  const ReadStatus status = ReadJson(path, &value);
  // Only a file with content that cannot be used is moved aside, because Missing and Empty leave
  // nothing to keep. The returned value is null in these cases.
  if (status == ReadStatus::Malformed || status == ReadStatus::TooLarge) {
    const std::string kept = KeepAside(path, false);
    qCWarning(lcProfiles) << "unreadable file kept as" << QString::fromStdString(kept);
  }
  return value;
}

namespace {

// This check runs first so that WithoutNulInKeys builds a copy only when a key actually holds a
// NUL.
bool HasKeyWithNul(const Json::Value& value) {
  if (value.isObject()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.name().find('\0') != std::string::npos || HasKeyWithNul(*it)) return true;
    }
  } else if (value.isArray()) {
    for (const Json::Value& element : value) {
      if (HasKeyWithNul(element)) return true;
    }
  }
  return false;
}

// The styled writer cuts a key at a NUL character, and a cut key can land on
// another key when the file is read back; such keys get U+FFFD instead (an
// existing key of that spelling wins).
Json::Value WithoutNulInKeys(const Json::Value& value) {
  if (value.isObject()) {
    Json::Value out(Json::objectValue);
    for (auto it = value.begin(); it != value.end(); ++it) {
      std::string name = it.name();
      // Clean keys go in first, so a repaired key whose spelling already exists is dropped in the
      // second pass, and the existing key keeps its value.
      if (name.find('\0') == std::string::npos) out[name] = WithoutNulInKeys(*it);
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
      std::string name = it.name();
      if (name.find('\0') == std::string::npos) continue;
      std::string fixed;
      for (char c : name) fixed += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
      if (!out.isMember(fixed)) out[fixed] = WithoutNulInKeys(*it);
    }
    return out;
  }
  if (value.isArray()) {
    Json::Value out(Json::arrayValue);
    for (const Json::Value& element : value) out.append(WithoutNulInKeys(element));
    return out;
  }
  return value;
}

}  // namespace

std::string CJsonFile::StyledText(const Json::Value& value) {
  Json::StyledWriter writer;
  if (HasKeyWithNul(value)) return writer.write(WithoutNulInKeys(value));
  return writer.write(value);
}

int CJsonFile::WriteJson(const std::string& path, const Json::Value& value) const {
  // The added newline makes the file end with a line break after the writer's own output.
  std::string text = StyledText(value) + "\n";
#ifdef _WIN32
  // On Windows a CR goes before every LF. Reserving an extra eighth of the size is an estimate to
  // avoid most reallocations.
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  text.swap(crlf);
#endif
  return WriteFileAtomically(path, text) ? 0 : -1;
}

bool CJsonFile::WriteFileAtomically(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  if (path.empty()) return false;
  const fs::path target = ToPath(path);
  const fs::path folder = target.parent_path();
  fs::path temp;
  std::FILE* f = nullptr;
  // Up to 100 names are tried. Only a name clash (EEXIST) moves on to the next counter value; any
  // other error stops at once. The counter is shared by all threads, so each attempt gets a fresh
  // number.
  for (int attempt = 0; attempt < 100 && !f; ++attempt) {
    temp = folder / ToPath(TemporaryFileName(FromPath(target.filename()), ProcessId(), counter.fetch_add(1)));
    f = CreateExclusive(temp);
    if (!f && errno != EEXIST) break;
  }
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool synced = SyncAndClose(f);
  std::error_code ec;
  // On any failure the temporary file is removed and the target is left untouched.
  if (!written || !synced) {
    fs::remove(temp, ec);
    return false;
  }
  // rename replaces an existing target, so the old content stays readable until this point.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::string CJsonFile::TemporaryFileName(const std::string& fileName, long long pid, unsigned long long n) {
  // Example: ("a.json", 42, 7) gives ".a.json.42.7.tmp".
  return "." + fileName + "." + std::to_string(pid) + "." + std::to_string(n) + ".tmp";
}

bool CJsonFile::IsTemporaryFileName(const std::string& name, long long* pid) {
  // From the end: ".tmp", the counter, the process id, then "." + a file name.
  static constexpr std::string_view kSuffix = ".tmp";
  // Trace for ".a.json.42.7.tmp": after ".tmp" is removed, the last dot yields "7" (the counter),
  // then "42" (the process id), leaving ".a.json", which starts with a dot and is longer than one
  // character. Each number must be 1 to 19 decimal digits.
  if (name.size() < kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return false;
  std::string_view rest(name.data(), name.size() - kSuffix.size());
  std::string_view numbers[2];
  for (std::string_view& number : numbers) {
    const size_t dot = rest.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    number = rest.substr(dot + 1);
    rest = rest.substr(0, dot);
    if (number.empty() || number.size() > 19) return false;
    for (char c : number)
      if (c < '0' || c > '9') return false;
  }
  // numbers[0] is the counter, numbers[1] the process id.
  if (rest.size() < 2 || rest.front() != '.') return false;
  if (pid) *pid = std::stoll(std::string(numbers[1]));
  return true;
}

int CJsonFile::RemoveStaleTemporaryFiles(const std::string& folder, fs::file_time_type startedAt) {
  int removed = 0;
  std::error_code ec;
  // Iteration stops at the first folder error. An error on a single entry only skips that entry.
  for (fs::directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    long long pid = 0;
    // Files of this process are skipped because one of its own writes may be in progress. Files
    // written after startedAt are also kept, since they may belong to a running process.
    if (!IsTemporaryFileName(FromPath(it->path().filename()), &pid) || pid == ProcessId()) continue;
    const auto written = fs::last_write_time(it->path(), entryError);
    if (entryError || written >= startedAt) continue;
    if (fs::remove(it->path(), entryError)) {
      ++removed;
      qCDebug(lcProfiles) << "stale temporary file removed:" << QString::fromStdString(FromPath(it->path()));
    }
  }
  return removed;
}

std::string CJsonFile::KeepAside(const std::string& path, bool copy) {
  std::error_code ec;
  const fs::path source = ToPath(path);
  if (!fs::is_regular_file(source, ec)) return {};
  fs::path target = ToPath(path + ".bad");
  // Tries ".bad", then ".bad.1" up to ".bad.999". If all of them exist, the file stays where it is
  // and empty is returned.
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = ToPath(path + ".bad." + std::to_string(n));
  if (fs::exists(target, ec)) return {};
  // With copy the original stays in place; otherwise it is renamed away.
  if (copy) {
    if (!fs::copy_file(source, target, ec) || ec) return {};
  } else {
    fs::rename(source, target, ec);
    if (ec) return {};
  }
  return FromPath(target);
}

std::string CJsonFile::FileTitle(const std::string& path) {
  std::string name = path;
  // Both slash kinds separate folders. Example: "C:\p\a.b.json" gives "a.b". A dot at position 0,
  // as in ".json", is kept, so the title is never cut to empty.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace profiles

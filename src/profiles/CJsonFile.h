#pragma once
// The JSON file object every persistent component uses: reads documents
// (comments allowed), writes them in jsoncpp's styled form (keys sorted,
// three-space indent, one extra line end) and makes profile identifiers.
//
// Writes are atomic: the text goes to a temporary file in the same folder,
// is flushed to the disk and then renamed over the target, so a crash or a
// full disk never leaves a truncated document.
#include <json/json.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace profiles {

class CJsonFile {
 public:
  // Files above this size are not read: no document of the program comes
  // near it, and parsing one would cost memory without bound.
  static constexpr size_t kMaxFileSize = 8u << 20;
  // Deepest nesting the reader accepts.
  static constexpr int kMaxDepth = 256;

  enum class ReadStatus { Ok, Missing, Empty, TooLarge, Malformed };

  // Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d"; strictly increasing
  // within one run, so two identifiers made in the same millisecond differ.
  static std::string MakeTimeStamp();

  // All bytes of the file; empty when it cannot be opened, is larger than
  // kMaxFileSize or is not read completely.
  std::string ReadFileText(const std::string& path) const;

  // The parsed document, or null when the file is missing, empty, too large or malformed.
  Json::Value ReadJson(const std::string& path) const;
  // The same with the reason; `out` becomes null on any failure.
  ReadStatus ReadJson(const std::string& path, Json::Value* out) const;
  // ReadJson for a file the program owns and is about to replace: a file that
  // exists but does not parse (or is too large) is first moved aside to
  // "<name>.bad" so that nothing the user had is silently lost.
  Json::Value ReadJsonKeepingBad(const std::string& path) const;

  // Writes the styled text atomically; 0 on success, -1 on failure (the old
  // file is then left as it was).
  int WriteJson(const std::string& path, const Json::Value& value) const;

  // File name without folder and extension.
  static std::string FileTitle(const std::string& path);

  // Pure parts, also used by the fuzz target.
  static bool ParseText(std::string_view text, Json::Value* out);
  static std::string StyledText(const Json::Value& value);

  // Moves (or copies) the file to "<path>.bad", or "<path>.bad.N" when that
  // exists; returns the new path, empty on failure.
  static std::string KeepAside(const std::string& path, bool copy);
  // Writes bytes through a temporary file in the same folder and renames it.
  static bool WriteFileAtomically(const std::string& path, std::string_view bytes);

  // The temporary file a write of `fileName` goes through:
  // "." + fileName + "." + process id + "." + counter + ".tmp".
  static std::string TemporaryFileName(const std::string& fileName, long long pid, unsigned long long n);
  // True for a name of that form; `pid` gets its process id.
  static bool IsTemporaryFileName(const std::string& name, long long* pid = nullptr);
  // Removes the temporary files of that form that a write killed half-way
  // left in `folder`: only those of another process, last written before
  // `startedAt` (this process's start). Returns how many went.
  static int RemoveStaleTemporaryFiles(const std::string& folder, std::filesystem::file_time_type startedAt);
};

}  // namespace profiles

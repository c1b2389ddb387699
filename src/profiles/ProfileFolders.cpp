/*
 * Builds the paths of profile and default files and checks the stems that go into them. Folder
 * roots come from platform::Folders. FileInFolder joins folder, stem and extension only after
 * IsSafeFileStem accepts the stem, returning empty otherwise, and callers treat that empty path as
 * failure.
 */
#include "profiles/ProfileFolders.h"

#include <filesystem>

#include "platform/Folders.h"
#include "profiles/CJsonFile.h"
#include "profiles/JsonAccess.h"

namespace profiles {

std::string ProfileFolders::UserDeviceFolder(const std::string& kindText) {
  if (!IsSafeFileStem(kindText)) return {};
  const std::string folder = platform::Folders::UserDataFolder() + kindText + "/";
  std::error_code ec;
  // Creation errors are dropped into ec; the path is returned even when the folder could not be
  // made.
  std::filesystem::create_directories(std::filesystem::path(folder), ec);
  return folder;
}

std::string ProfileFolders::DefaultProfilePath(const std::string& kindText) {
  const std::string folder = platform::Folders::DefaultDataFolder();
  if (folder.empty()) return {};
  return FileInFolder(folder, kindText, ".Json");
}

std::string ProfileFolders::DefaultLightPath() {
  const std::string folder = platform::Folders::DefaultDataFolder();
  if (folder.empty()) return {};
  return folder + "default_light.json";
}

std::string ProfileFolders::FileInFolder(const std::string& folder, const std::string& stem,
                                         const std::string& extension) {
  if (!IsSafeFileStem(stem)) return {};
  std::string path = folder;
  // A separator is added only when missing; an empty folder yields a bare relative name.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + stem + extension;
}

int ProfileFolders::RemoveStaleTemporaryFiles(std::filesystem::file_time_type startedAt) {
  namespace fs = std::filesystem;
  const std::string root = platform::Folders::UserDataFolder();
  if (root.empty()) return 0;
  int removed = CJsonFile::RemoveStaleTemporaryFiles(root, startedAt);
  std::error_code ec;
  // One level deep only: the root, then each real subfolder; symbolic links are skipped and
  // iteration stops at the first error.
  for (fs::directory_iterator it(fs::path(root), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (it->is_directory(entryError) && !it->is_symlink(entryError))
      removed += CJsonFile::RemoveStaleTemporaryFiles(it->path().string(), startedAt);
  }
  return removed;
}

bool ProfileFolders::IsSafeFileStem(const std::string& stem) {
  if (stem.empty() || stem.size() > 200 || stem == ".") return false;
  // Any "..", even inside a name such as "a..b", is refused.
  if (stem.find("..") != std::string::npos) return false;
  if (stem.front() == ' ' || stem.back() == ' ' || stem.back() == '.') return false;
  for (unsigned char c : stem) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    // Characters Windows refuses in file names.
    if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
  }
  return JsonAccess::IsValidUtf8(stem);
}

}  // namespace profiles

/*
 * Finds resource folders by trying an override root, then the executable's folder, then its
 * ../share/corvane, and builds per-user paths under the data root. Both overrides live in globals
 * behind one mutex that is held only to read or write them, never across filesystem calls.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/Product.h"

namespace platform {

namespace {
std::mutex g_mutex;
std::string g_resourceRoot;
std::string g_appDataRoot;
}  // namespace

std::string Folders::ExecutableDir() {
  std::error_code ec;
  // Any error reading the link falls back to "." so callers still get a usable relative root.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string Folders::LocalAppData() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_appDataRoot.empty()) return g_appDataRoot;
  }
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return base.toStdString();
}

std::string Folders::UserDataFolder() {
  std::string dir = LocalAppData() + "/" + kProductName + "/";
  std::error_code ec;
  // Creation errors are swallowed through ec; the path is returned whether or not the folder now
  // exists.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string Folders::Resolve(const char* name) {
  std::vector<std::string> roots;
  {
    std::lock_guard lock(g_mutex);
    if (!g_resourceRoot.empty()) roots.push_back(g_resourceRoot);
  }
  const std::string exeDir = ExecutableDir();
  roots.push_back(exeDir);
  roots.push_back(exeDir + "/../share/corvane");
  // The first root holding a directory of that name wins; weakly_canonical folds the "..", so
  // /opt/x/bin/../share/corvane/skin comes back as /opt/x/share/corvane/skin/.
  for (const auto& root : roots) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(root) / name;
    if (std::filesystem::is_directory(p, ec)) {
      return std::filesystem::weakly_canonical(p, ec).string() + "/";
    }
  }
  return {};
}

std::string Folders::SkinFolder() { return Resolve("skin"); }
std::string Folders::DefaultDataFolder() { return Resolve("DefaultData"); }
std::string Folders::PackagingFolder() { return Resolve("packaging"); }

std::string Folders::NativeRelative(const std::string& stored) {
  std::string out = stored;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

void Folders::SetResourceRootOverride(const std::string& root) {
  std::lock_guard lock(g_mutex);
  g_resourceRoot = root;
}

void Folders::SetLocalAppDataOverride(const std::string& root) {
  std::lock_guard lock(g_mutex);
  g_appDataRoot = root;
}

}  // namespace platform

#pragma once
// Small file helpers for the profile tests: a scratch folder and whole-file reads and writes.
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace profiles_test {

inline std::string DefaultDataPath(const std::string& name) {
  return std::string(CORVANE_SOURCE_DIR) + "/DefaultData/" + name;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScratchFolder {
 public:
  std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
  std::string Folder() const { return m_dir.path().toStdString() + "/"; }

 private:
  QTemporaryDir m_dir;
};

}  // namespace profiles_test

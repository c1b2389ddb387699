#pragma once
// The language list of the default-data folder and the user's stored choice.
#include <QString>
#include <vector>

namespace app {

struct LanguageEntry {
  QString name;  // handed to the resource manager
  QString file;  // language file in the skin folder
  int id = 0;    // what the settings store
  QString text = {};  // text id of the name the settings window shows
};

class Language {
 public:
  // The entries of a "Language.config"; empty when missing or broken.
  static std::vector<LanguageEntry> LoadList(const QString& path);
  static QString DefaultListPath();
  // The position of the stored id in the list; 0 when nothing is stored or no entry carries it.
  static int ReadIndex(const std::vector<LanguageEntry>& list);
  static void StoreId(int id);
  static bool HasStoredId(int* id);
};

}  // namespace app

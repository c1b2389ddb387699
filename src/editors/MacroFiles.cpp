/*
 * Reads macro data for an upload from a device folder. ReadGuids takes the Guid of each macro-list
 * entry. ReadEvents turns one macro file's Events array into a MacroBlob::Macro, and ReadMacros
 * calls ReadEvents once for each index of an upload order. Every read goes through ReadJsonFile,
 * so a file that yields a null root reads as nothing instead of failing the upload.
 */
#include "editors/MacroFiles.h"

#include <json/value.h>

#include <QDir>
#include <cstddef>

#include "profiles/CJsonFile.h"
#include "profiles/ProfileFolders.h"

namespace editors {

namespace {

// The macro files are the user's: one that cannot be read is kept aside as ".bad" and reads as nothing.
bool ReadJsonFile(const std::string& path, Json::Value* root) {
  *root = profiles::CJsonFile().ReadJsonKeepingBad(path);
  // Only a null root counts as failure here; a root of any other type returns true, so callers
  // check its type themselves.
  return !root->isNull();
}

}  // namespace

std::optional<std::vector<std::string>> MacroFiles::ReadGuids(const QString& folder) {
  Json::Value root;
  if (!ReadJsonFile(QDir(folder).filePath(QString::fromLatin1(kListFile)).toStdString(), &root) || !root.isObject())
    return std::nullopt;
  std::vector<std::string> guids;
  const Json::Value& list = root["MacroInfo"];
  // An object without a MacroInfo array still counts as a list that was read, so it gives an empty
  // vector and not nullopt.
  if (!list.isArray()) return guids;
  for (const Json::Value& entry : list) {
    // An entry that is not an object, or that has no string Guid, still pushes an empty string so
    // that vector positions keep matching macro indices.
    const Json::Value& guid = entry.isObject() ? entry["Guid"] : Json::Value::nullSingleton();
    guids.push_back(guid.isString() ? guid.asString() : std::string());
  }
  return guids;
}

MacroBlob::Macro MacroFiles::ReadEvents(const QString& folder, const std::string& guid) {
  const std::string path = profiles::ProfileFolders::FileInFolder(folder.toStdString(), guid, ".mac");
  Json::Value root;
  if (path.empty() || !ReadJsonFile(path, &root) || !root.isObject()) return {};
  const Json::Value& events = root["Events"];
  if (!events.isArray()) return {};
  MacroBlob::Macro macro;
  macro.reserve(events.size());
  for (const Json::Value& event : events) macro.push_back(MacroEvent::FromJson(event));
  return macro;
}

std::vector<MacroBlob::Macro> MacroFiles::ReadMacros(const QString& folder, const std::vector<std::string>& guids,
                                                     const std::vector<int>& order) {
  std::vector<MacroBlob::Macro> macros;
  for (const int index : order) {
    // Example: with 3 guids and order {2, 5}, the result is guid 2's events followed by an empty
    // macro; the result always has order.size() entries.
    const bool listed = index >= 0 && index < static_cast<int>(guids.size());
    macros.push_back(listed ? ReadEvents(folder, guids[static_cast<std::size_t>(index)]) : MacroBlob::Macro{});
  }
  return macros;
}

}  // namespace editors

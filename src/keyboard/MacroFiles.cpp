/*
 * Loads macro events from a device folder. ReadGuids turns the list file into Guids by position.
 * ReadMacros maps each requested index to a Guid and calls ReadEvents, which checks the Guid
 * before opening "<Guid>.mac". Every failure yields an empty result, except that an unreadable
 * list file yields nothing at all.
 */
#include "keyboard/MacroFiles.h"

#include <json/reader.h>
#include <json/value.h>
#include <QDir>
#include <QFile>
#include <cstddef>

#include <memory>

namespace keyboard {

namespace {

// Larger files are not macro data; refusing them keeps a corrupt file from eating memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

bool ReadJsonFile(const QString& path, Json::Value* root) {
  QFile file(path);
  // A file that cannot be opened or is over 16 MiB reads the same as bad JSON.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return false;
  const QByteArray text = file.readAll();
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // The parser's error text is dropped, so callers only learn whether parsing succeeded.
  return reader->parse(text.constData(), text.constData() + text.size(), root, &errors);
}

}  // namespace

std::optional<std::vector<std::string>> MacroFiles::ReadGuids(const QString& folder) {
  Json::Value root;
  if (!ReadJsonFile(QDir(folder).filePath(QString::fromLatin1(kListFile)), &root) || !root.isObject())
    return std::nullopt;
  std::vector<std::string> guids;
  const Json::Value& list = root["MacroInfo"];
  // A list file with no MacroInfo array is a valid, empty list, unlike a missing file.
  if (!list.isArray()) return guids;
  for (const Json::Value& entry : list) {
    const Json::Value& guid = entry.isObject() ? entry["Guid"] : Json::Value::nullSingleton();
    // An entry without a string Guid still takes a slot, as an empty string, so positions stay
    // macro indices; IsSafeGuid later rejects the empty string.
    guids.push_back(guid.isString() ? guid.asString() : std::string());
  }
  return guids;
}

bool MacroFiles::IsSafeGuid(const std::string& guid) {
  if (guid.empty() || guid == "." || guid.find("..") != std::string::npos) return false;
  for (const char c : guid)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

MacroBlob::Macro MacroFiles::ReadEvents(const QString& folder, const std::string& guid) {
  if (!IsSafeGuid(guid)) return {};
  Json::Value root;
  if (!ReadJsonFile(QDir(folder).filePath(QString::fromStdString(guid) + QStringLiteral(".mac")), &root) ||
      !root.isObject())
    return {};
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
    const bool listed = index >= 0 && index < static_cast<int>(guids.size());
    // Example: with three guids and order {2, 5}, the result is guids[2]'s events and then an
    // empty macro, one result per requested index.
    macros.push_back(listed ? ReadEvents(folder, guids[static_cast<std::size_t>(index)]) : MacroBlob::Macro{});
  }
  return macros;
}

}  // namespace keyboard

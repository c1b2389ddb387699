/*
 * Keeps the in-memory list of a device folder's macros in step with its list file and its
 * per-macro files. Load fills m_entries from the list file. Add, Import, Rename and Delete change
 * m_entries, write the files concerned and restore m_entries when a write fails. ReadEvents,
 * WriteEvents and Export find files through FilePath, which gives an empty path for an index out
 * of range. ParseEvents and FileText filter events through IsValid on the way in and out.
 */
#include "editors/MacroStore.h"

#include <algorithm>
#include <iterator>
#include <json/json.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "editors/KeyTables.h"
#include "editors/MacroFiles.h"
#include "editors/MacroNumbering.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/CJsonFile.h"
#include "profiles/DocumentSaver.h"
#include "profiles/ProfileFolders.h"

namespace editors {

namespace {
// The only button values IsValid accepts for type 1 mouse events.
constexpr uint8_t kButtonBits[] = {1, 2, 4, 8, 16};

bool SameIgnoringCase(const std::string& a, const QString& b) {
  return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

std::string ReadText(const QString& path, qint64 limit) {
  QFile f(path);
  // A file that cannot be opened, or that is larger than limit, reads as an empty string, the same
  // as an empty file.
  if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return {};
  return f.readAll().toStdString();
}
}  // namespace

MacroStore::MacroStore(QString folder) : m_folder(std::move(folder)) {}

void MacroStore::Load() {
  m_entries.clear();
  profiles::CJsonFile json;
  const Json::Value root = json.ReadJsonKeepingBad(QDir(m_folder).filePath(MacroFiles::kListFile).toStdString());
  if (!root.isObject() || !root["MacroInfo"].isArray()) return;
  for (const Json::Value& e : root["MacroInfo"]) {
    // Entries beyond kMaxMacros are dropped from memory, so the next SaveList writes only the
    // entries that were kept.
    if (static_cast<int>(m_entries.size()) >= kMaxMacros) break;
    const Json::Value& guid = e.isObject() ? e["Guid"] : Json::Value::nullSingleton();
    const Json::Value& name = e.isObject() ? e["MacroName"] : Json::Value::nullSingleton();
    // An entry keeps its place (its index is what keys refer to) even when its Guid names no usable file.
    m_entries.push_back({name.isString() ? name.asString() : std::string(), guid.isString() ? guid.asString() : ""});
  }
}

QStringList MacroStore::Names() const {
  QStringList names;
  for (const Entry& e : m_entries) names << QString::fromStdString(e.name);
  return names;
}

QString MacroStore::FilePath(int index) const {
  if (index < 0 || index >= Count()) return {};
  // An empty result here makes ReadEvents read nothing and makes WriteEvents and Export return
  // Refused.
  return QString::fromStdString(profiles::ProfileFolders::FileInFolder(
      QDir(m_folder).path().toStdString() + "/", m_entries[static_cast<size_t>(index)].guid, ".mac"));
}

bool MacroStore::SaveList() const {
  Json::Value root(Json::objectValue);
  Json::Value& list = root["MacroInfo"] = Json::Value(Json::arrayValue);
  for (const Entry& e : m_entries) {
    Json::Value item(Json::objectValue);
    item["MacroName"] = e.name;
    item["Guid"] = e.guid;
    list.append(item);
  }
  // WriteJson reports success as 0.
  return profiles::CJsonFile().WriteJson(QDir(m_folder).filePath(MacroFiles::kListFile).toStdString(), root) == 0;
}

bool MacroStore::HasName(const QString& name) const {
  for (const Entry& e : m_entries)
    if (SameIgnoringCase(e.name, name)) return true;
  return false;
}

bool MacroStore::IsValid(const MacroEvent& e) {
  const uint8_t type = e.code & 0x7F;
  switch (type) {
    // Keys and modifiers need a row in KeyTables, and mouse buttons must be one of kButtonBits;
    // types 4 and 5 accept any nonzero button.
    case 10: return KeyTables::RowOfUsage(e.button) >= 0;
    case 9: return KeyTables::RowOfModifier(e.button) >= 0;
    case 1: return std::find(std::begin(kButtonBits), std::end(kButtonBits), e.button) != std::end(kButtonBits);
    case 4:
    case 5: return e.button >= 1;
    default: return false;  // the wheel and other mouse events are not kept
  }
}

std::vector<MacroEvent> MacroStore::ParseEvents(const std::string& text, bool* parsed) {
  Json::Value root;
  const bool ok = profiles::CJsonFile::ParseText(text, &root) && root.isObject();
  // parsed is true for any object with an Events array, even when no event in it survives the
  // filters; Import relies on this to tell macro files from other files.
  if (parsed) *parsed = ok && root["Events"].isArray();
  std::vector<MacroEvent> events;
  if (!ok || !root["Events"].isArray()) return events;
  for (const Json::Value& v : root["Events"]) {
    if (static_cast<int>(events.size()) >= kMaxEvents) break;
    if (!v.isObject() || !v["Action"].isString() || !v["Type"].isInt() || !v["Button"].isInt()) continue;
    const int type = v["Type"].asInt();
    const int button = v["Button"].asInt();
    // Type and Button are range-checked before FromJson, so an out-of-range value drops the entry
    // instead of being converted.
    if (type < 0 || type > 0x7F || button < 0 || button > 0xFF) continue;
    MacroEvent e = MacroEvent::FromJson(v);
    if (e.delay < 10) e.delay = 10;  // an empty or tiny delay becomes 10
    if (IsValid(e)) events.push_back(e);
  }
  return events;
}

std::string MacroStore::FileText(const Entry& entry, const std::vector<MacroEvent>& events) {
  Json::Value root(Json::objectValue);
  root["MacroName"] = entry.name;
  root["Guid"] = entry.guid;
  root["Version"] = kVersion;
  Json::Value& list = root["Events"] = Json::Value(Json::arrayValue);
  for (const MacroEvent& e : events) {
    if (!IsValid(e)) continue;
    Json::Value v(Json::objectValue);
    v["Action"] = (e.code & MacroEvent::kDownBit) ? "down" : "up";
    v["Type"] = e.code & 0x7F;
    v["Button"] = e.button;
    // The delay is stored as a decimal string of at least 10, the same floor ParseEvents applies
    // on read.
    v["Delay"] = std::to_string(std::max<int>(e.delay, 10));
    list.append(v);
  }
  return profiles::CJsonFile::StyledText(root);
}

std::vector<MacroEvent> MacroStore::ReadEvents(int index) const {
  const QString path = FilePath(index);
  if (path.isEmpty()) return {};
  return ParseEvents(ReadText(path, kMaxFileBytes));
}

MacroStore::Result MacroStore::WriteEvents(int index, std::vector<MacroEvent> events, bool* trimmed) {
  const QString path = FilePath(index);
  if (path.isEmpty()) return Result::Refused;
  // trimmed reports only the cut to kMaxEvents; invalid events that FileText skips are not counted
  // in it.
  if (trimmed) *trimmed = static_cast<int>(events.size()) > kMaxEvents;
  if (static_cast<int>(events.size()) > kMaxEvents) events.resize(kMaxEvents);
  const std::string text = FileText(m_entries[static_cast<size_t>(index)], events);
  return profiles::CJsonFile::WriteFileAtomically(path.toStdString(), text) ? Result::Done : Result::WriteFailed;
}

MacroStore::Result MacroStore::Add(int* index) {
  Load();
  // Reloading first makes the count and the name checks reflect the list file and not an older
  // m_entries.
  if (Count() >= kMaxMacros) return Result::Limit;
  QString name;
  // Tries macro_1, macro_2 and so on until HasName finds no clash; the loop ends because the list
  // holds at most kMaxMacros names.
  for (int n = 1;; ++n) {
    name = QStringLiteral("macro_%1").arg(n);
    if (!HasName(name)) break;
  }
  m_entries.push_back({name.toStdString(), profiles::CJsonFile::MakeTimeStamp()});
  const int at = Count() - 1;
  // The empty macro file is written before the list; if either write fails, the entry is taken
  // back out of memory.
  if (WriteEvents(at, {}) != Result::Done || !SaveList()) {
    m_entries.pop_back();
    return Result::WriteFailed;
  }
  if (index) *index = at;
  return Result::Done;
}

MacroStore::Result MacroStore::Rename(int index, const QString& name) {
  if (index < 0 || index >= Count()) return Result::Refused;
  // The order of checks decides the result: both " x" and "   " give LeadingBlank, and only an
  // empty name reaches Blank.
  if (!name.isEmpty() && name.front().isSpace()) return Result::LeadingBlank;
  if (name.trimmed().isEmpty()) return Result::Blank;
  if (name.contains(QLatin1Char('&'))) return Result::HasAmpersand;
  // Because HasName ignores case and includes this macro, renaming "macro_1" to "MACRO_1" gives
  // NameInUse.
  if (HasName(name)) return Result::NameInUse;
  const std::string old = m_entries[static_cast<size_t>(index)].name;
  // Leading blanks were rejected above, so trimming only removes trailing blanks.
  m_entries[static_cast<size_t>(index)].name = name.trimmed().toStdString();
  if (!SaveList()) {
    m_entries[static_cast<size_t>(index)].name = old;
    return Result::WriteFailed;
  }
  return Result::Done;
}

MacroStore::Result MacroStore::Delete(int index, const std::vector<std::string>& profilePaths,
                                      std::vector<std::string>* changedProfiles) {
  if (index < 0 || index >= Count()) return Result::Refused;
  auto& saver = profiles::DocumentSaver::Instance();
  saver.Flush();
  profiles::CJsonFile json;
  for (const std::string& path : profilePaths) {
    Json::Value document = json.ReadJson(path);
    if (!document.isObject() || !document["Device"].isArray() || document["Device"].empty()) continue;
    // Only the key list of the first Device section is renumbered.
    Json::Value& section = document["Device"][0u];
    const auto list = profiles::CBasicProfiledata::ReadKeyList(section);
    std::vector<KeyBinding> keys;
    for (const auto& a : list) keys.push_back({a.Current(), a.Default()});
    // A profile with no key bound to this macro or to a later one is left unwritten and is not
    // reported.
    if (!MacroNumbering::RemoveMacro(keys, index)) continue;
    auto changed = list;
    // keys was built in list order, so position i in keys matches position i in changed.
    for (size_t i = 0; i < changed.size(); ++i) changed[i].SetCurrent(keys[i].current);
    profiles::CBasicProfiledata::WriteKeyList(section, changed);
    if (json.WriteJson(path, document) != 0) return Result::WriteFailed;
    if (changedProfiles) changedProfiles->push_back(path);
  }
  // The path is taken before the erase, because FilePath looks the entry up by index.
  const QString file = FilePath(index);
  const Entry removed = m_entries[static_cast<size_t>(index)];
  m_entries.erase(m_entries.begin() + index);
  if (!SaveList()) {
    m_entries.insert(m_entries.begin() + index, removed);
    return Result::WriteFailed;
  }
  // The file is removed only after the list has been saved, so a failed save leaves both the list
  // and the file in place.
  if (!file.isEmpty()) QFile::remove(file);
  return Result::Done;
}

bool MacroStore::IsBound(int index, const std::vector<std::string>& profilePaths) {
  profiles::DocumentSaver::Instance().Flush();
  profiles::CJsonFile json;
  for (const std::string& path : profilePaths) {
    const Json::Value document = json.ReadJson(path);
    if (!document.isObject() || !document["Device"].isArray() || document["Device"].empty()) continue;
    for (const auto& a : profiles::CBasicProfiledata::ReadKeyList(document["Device"][0u]))
      if (a.Current().IsMacro() && a.Current().param1 == index) return true;
  }
  return false;
}

MacroStore::Result MacroStore::Import(const QString& path, int* index) {
  const QFileInfo info(path);
  // Lengths are checked on the raw name, before trimming; "abcdefghijk.mac" has an 11-character
  // base name and gives NameTooLong.
  if (info.completeBaseName().size() > kMaxImportTitle || info.fileName().size() > kMaxImportFileName)
    return Result::NameTooLong;
  bool parsed = false;
  const std::vector<MacroEvent> events = ParseEvents(ReadText(path, kMaxFileBytes), &parsed);
  // Parsing comes before Load and the limit check, so a non-macro file gives NotAMacro even when
  // the list is full.
  if (!parsed) return Result::NotAMacro;
  Load();
  if (Count() >= kMaxMacros) return Result::Limit;
  QString title = info.completeBaseName().trimmed();
  title.replace(QLatin1Char('&'), QLatin1Char('_'));
  if (title.isEmpty()) title = QStringLiteral("macro");
  QString name = title;
  // Example: title "walk", with "walk" and "walk_1" already taken, becomes "walk_2".
  for (int n = 1; HasName(name); ++n) name = title + QStringLiteral("_%1").arg(n);
  m_entries.push_back({name.toStdString(), profiles::CJsonFile::MakeTimeStamp()});
  const int at = Count() - 1;
  if (WriteEvents(at, events) != Result::Done || !SaveList()) {
    // The file is removed while the entry still exists, because FilePath needs the entry to find
    // it.
    QFile::remove(FilePath(at));
    m_entries.pop_back();
    return Result::WriteFailed;
  }
  if (index) *index = at;
  return Result::Done;
}

MacroStore::Result MacroStore::Export(int index, const QString& path) const {
  const QString source = FilePath(index);
  if (source.isEmpty() || path.isEmpty()) return Result::Refused;
  const std::string text = ReadText(source, kMaxFileBytes);
  // A source that is missing, unreadable or over kMaxFileBytes is exported as an empty macro
  // carrying the entry's name and Guid.
  const std::string written = text.empty() ? FileText(m_entries[static_cast<size_t>(index)], {}) : text;
  return profiles::CJsonFile::WriteFileAtomically(path.toStdString(), written) ? Result::Done : Result::WriteFailed;
}

}  // namespace editors

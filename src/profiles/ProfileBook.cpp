/*
 * Carries out the profile list operations for one device folder, on top of a ProfileList of names
 * and identifiers with one profile file per identifier. Every public operation reloads the list
 * from disk, repairing it when damaged, before changing it, and saves the list after any change.
 * Profile documents are read from DocumentSaver's latest copy before the disk, and written through
 * DocumentSaver with the entry's name and identifier stamped in. Adding writes the profile file
 * before the list entry; deleting saves the list before removing the file.
 */
#include "profiles/ProfileBook.h"

#include <QString>
#include <filesystem>

#include "profiles/DocumentSaver.h"
#include "profiles/JsonAccess.h"
#include "profiles/ProfileFolders.h"

namespace profiles {

namespace fs = std::filesystem;
using J = JsonAccess;

namespace {
// Returns the first element of "Device", or the shared null when that member is missing, not an
// array or empty.
const Json::Value& FirstSection(const Json::Value& document) {
  const Json::Value& sections = J::Member(document, "Device");
  if (!sections.isArray() || sections.empty()) return Json::Value::nullSingleton();
  return sections[0u];
}
// Any two numbers match, so an integer and a real count as one kind; all other values must share
// their JSON type.
bool SameKind(const Json::Value& a, const Json::Value& b) {
  if (a.isNumeric() && b.isNumeric()) return true;
  return a.type() == b.type();
}
}  // namespace

// m_list gets a copy of the default path before m_defaultProfilePath moves it in; this holds only
// because m_list is declared first and members initialize in declaration order.
ProfileBook::ProfileBook(std::string folder, std::string defaultProfilePath)
    : m_list(std::move(folder), defaultProfilePath), m_defaultProfilePath(std::move(defaultProfilePath)) {}

void ProfileBook::Init() { m_list.LoadAndRepair(); }

void ProfileBook::Reload() {
  // The file is the truth between operations; a damaged one is repaired as at start.
  m_list.LoadAndRepair();
}

// A save still pending in DocumentSaver is returned before the disk copy, so reads see what was
// last handed over; an empty path gives null.
Json::Value ProfileBook::ReadProfile(const std::string& path) const {
  if (path.empty()) return Json::Value();
  if (auto latest = DocumentSaver::Instance().Latest(path)) return *latest;
  return m_json.ReadJson(path);
}

// Name and identifier are overwritten from the entry so the file always agrees with the list; a
// non-object document is never written.
bool ProfileBook::WriteProfile(const std::string& path, Json::Value document, const ProfileEntry& entry) const {
  if (path.empty() || !document.isObject()) return false;
  document["profilename"] = entry.name;
  document["profileUUID"] = entry.uuid;
  return DocumentSaver::Instance().Save(path, std::move(document));
}

ProfileBook::Result ProfileBook::Select(int index) {
  Reload();
  if (index < 0 || index >= Count()) return Result::Refused;
  m_list.Select(index);
  return m_list.Save() ? Result::Done : Result::WriteFailed;
}

ProfileBook::Result ProfileBook::AddFrom(Json::Value document, const std::string& name) {
  if (m_list.Count() >= ProfileList::kMaxProfiles) return Result::Limit;
  const ProfileEntry entry{name, m_list.NewIdentifier()};
  const std::string path = ProfileFolders::FileInFolder(m_list.Folder(), entry.uuid, ProfileList::kProfileExtension);
  // The file first: a list entry never names a profile that was not written.
  if (!WriteProfile(path, std::move(document), entry)) return Result::WriteFailed;
  m_list.Append(entry);
  // When the list cannot be saved, the new file is removed so no unlisted file remains; the
  // appended entry stays in memory until the next Reload.
  if (!m_list.Save()) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    return Result::WriteFailed;
  }
  return Result::Done;
}

ProfileBook::Result ProfileBook::Add() {
  Reload();
  if (m_list.Count() >= ProfileList::kMaxProfiles) return Result::Limit;
  // A missing or non-object default profile becomes an empty object, so the new file holds only
  // name and identifier.
  Json::Value defaults = m_json.ReadJson(m_defaultProfilePath);
  if (!defaults.isObject()) defaults = Json::Value(Json::objectValue);
  return AddFrom(std::move(defaults), m_list.FreshName());
}

// HasName ignores case, so for "Game" with "game copy" taken the result is "Game copy copy".
std::string ProfileBook::CopyName(const ProfileList& list, const std::string& name) {
  std::string copy = name + " copy";
  while (list.HasName(copy)) copy += " copy";
  return copy;
}

std::string ProfileBook::ImportName(const ProfileList& list, const std::string& title) {
  std::string name = QString::fromStdString(title).trimmed().toStdString();
  // The rename rules hold for imported titles too.
  name = QString::fromStdString(name).replace(QLatin1Char('&'), QLatin1Char('_')).toStdString();
  if (name.empty()) name = "profile";
  // Numbers pile up rather than replace: with "A" and "A(1)" taken, "A" becomes "A(1)", then
  // "A(1)(2)", which is returned.
  for (int n = 1; list.HasName(name); ++n) name += "(" + std::to_string(n) + ")";
  return name;
}

ProfileBook::Result ProfileBook::Copy() {
  Reload();
  const int selected = Selected();
  if (selected < 0 || selected >= Count()) return Result::Refused;
  if (m_list.Count() >= ProfileList::kMaxProfiles) return Result::Limit;
  // Fallbacks in order: the profile itself, then the defaults, then an empty object.
  Json::Value source = ReadProfile(m_list.ProfilePath(selected));
  if (!source.isObject()) source = m_json.ReadJson(m_defaultProfilePath);
  if (!source.isObject()) source = Json::Value(Json::objectValue);
  const std::string name = CopyName(m_list, m_list.Entries()[static_cast<size_t>(selected)].name);
  return AddFrom(std::move(source), name);
}

ProfileBook::Result ProfileBook::Delete() {
  Reload();
  const int selected = Selected();
  // Refused when one profile is left, so Delete never empties the list.
  if (selected < 0 || selected >= Count() || Count() <= 1) return Result::Refused;
  const std::string path = m_list.ProfilePath(selected);
  m_list.Remove(selected);
  if (!m_list.Save()) {
    // Reloading drops the in-memory removal, so the list again matches the file on disk.
    Reload();
    return Result::WriteFailed;
  }
  // The list no longer names it; a file left behind would only be linked again after a repair.
  DocumentSaver::Instance().Flush();
  std::error_code ec;
  if (!path.empty()) fs::remove(fs::path(path), ec);
  return Result::Done;
}

ProfileBook::Result ProfileBook::Rename(const std::string& wanted) {
  Reload();
  const int selected = Selected();
  if (selected < 0 || selected >= Count()) return Result::Refused;
  const std::string name = QString::fromStdString(wanted).trimmed().toStdString();
  // Checks run in order: blank, ampersand, then a case-insensitive clash with any other entry,
  // skipping the selected one itself.
  if (name.empty()) return Result::Blank;
  if (name.find('&') != std::string::npos) return Result::HasAmpersand;
  if (m_list.HasName(name, selected)) return Result::NameInUse;
  m_list.SetName(selected, name);
  if (!m_list.Save()) return Result::WriteFailed;
  const std::string path = m_list.ProfilePath(selected);
  Json::Value document = ReadProfile(path);
  // A profile file that is missing or not an object is left as it is, and the rename still counts
  // as Done.
  if (document.isObject()) {
    document["profilename"] = m_list.Entries()[static_cast<size_t>(selected)].name;
    if (!DocumentSaver::Instance().Save(path, std::move(document))) return Result::WriteFailed;
  }
  return Result::Done;
}

ProfileBook::Result ProfileBook::CheckImported(const Json::Value& document, const Json::Value& defaults) {
  if (!document.isObject() || !J::Member(document, "profilename").isString() ||
      !J::Member(document, "profileUUID").isString())
    return Result::NotAProfile;
  const Json::Value& mine = FirstSection(defaults);
  const Json::Value& theirs = FirstSection(document);
  if (!mine.isObject()) return Result::Done;  // nothing to compare with
  if (!theirs.isObject()) return Result::WrongDevice;
  // Only object and array members of the default section are compared; each must exist in the
  // imported section with the same kind, so scalar settings never make a file foreign.
  for (const std::string& key : mine.getMemberNames()) {
    const Json::Value& a = mine[key];
    if (!a.isObject() && !a.isArray()) continue;
    if (!theirs.isMember(key) || !SameKind(a, theirs[key])) return Result::WrongDevice;
  }
  const Json::Value& keys = J::Member(mine, "KeyList");
  // With 104 default keys, an import holding 87 is WrongDevice; a missing imported KeyList has
  // size 0.
  if (keys.isArray() && J::Member(theirs, "KeyList").size() != keys.size()) return Result::WrongDevice;
  return Result::Done;
}

ProfileBook::Result ProfileBook::Import(const std::string& path) {
  Json::Value document;
  if (m_json.ReadJson(path, &document) != CJsonFile::ReadStatus::Ok) return Result::NotAProfile;
  const Result check = CheckImported(document, m_json.ReadJson(m_defaultProfilePath));
  if (check != Result::Done) return check;
  Reload();
  if (m_list.Count() >= ProfileList::kMaxProfiles) return Result::Limit;
  return AddFrom(std::move(document), ImportName(m_list, CJsonFile::FileTitle(path)));
}

ProfileBook::Result ProfileBook::Export(const std::string& path, int index) {
  Reload();
  const int selected = index < 0 ? Selected() : index;
  if (selected < 0 || selected >= Count() || path.empty()) return Result::Refused;
  // What the program last handed over is what the user sees: it is on disk before the copy.
  DocumentSaver::Instance().Flush();
  const std::string text = m_json.ReadFileText(m_list.ProfilePath(selected));
  // An empty read, from a missing or empty file, counts as a failure and nothing is written to
  // `path`.
  if (text.empty()) return Result::WriteFailed;
  return CJsonFile::WriteFileAtomically(path, text) ? Result::Done : Result::WriteFailed;
}

ProfileBook::Result ProfileBook::Reset() {
  Reload();
  const int selected = Selected();
  if (selected < 0 || selected >= Count()) return Result::Refused;
  Json::Value defaults = m_json.ReadJson(m_defaultProfilePath);
  if (!defaults.isObject()) return Result::WriteFailed;
  return WriteProfile(m_list.ProfilePath(selected), std::move(defaults), m_list.Entries()[static_cast<size_t>(selected)])
             ? Result::Done
             : Result::WriteFailed;
}

}  // namespace profiles

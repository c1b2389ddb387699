/*
 * Keeps the profile list file of one device folder: ordered entries of name and identifier plus
 * the selected index, where each identifier names a profile file in the folder. Load parses the
 * file and marks it damaged when anything had to be dropped or fixed. Repair then keeps a damaged
 * file aside, fills blank names, links lost profile files again, creates a first profile when none
 * remain, picks a selection and saves. Other edits change entries in memory, and Save rewrites the
 * whole file from ToJson.
 */
#include "profiles/ProfileList.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <set>

#include "profiles/DocumentSaver.h"
#include "profiles/JsonAccess.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfilesLog.h"

namespace profiles {

namespace fs = std::filesystem;
using J = JsonAccess;

namespace {

// Profile files of a folder scanned for re-linking, at most (the list keeps 50).
constexpr size_t kMaxScannedFiles = 4096;

// True for the empty string and for ASCII whitespace only; bytes above 0x7F never count as blank.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// QString's case-insensitive comparison folds Unicode case, so "Profil" and "PROFIL" clash beyond
// ASCII letters too.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Modification time in the file clock's ticks, or 0 when unreadable, so unreadable files rank
// oldest when a selection is picked.
long long WrittenAt(const std::string& path) {
  std::error_code ec;
  const auto t = fs::last_write_time(fs::path(path), ec);
  return ec ? 0 : static_cast<long long>(t.time_since_epoch().count());
}

}  // namespace

const char* ProfileList::Report::NoticeTextId() const {
  // A merely missing list is not damaged, so a first start that only created a profile gives no
  // notice; created takes precedence once a notice is due.
  if (!damaged && linked == 0) return nullptr;
  return created ? kRecreatedTextId : kRepairedTextId;
}

ProfileList::ProfileList(std::string folder, std::string defaultProfilePath)
    : m_folder(std::move(folder)), m_defaultProfilePath(std::move(defaultProfilePath)) {}

std::string ProfileList::ListPath() const {
  if (m_folder.empty()) return {};
  std::string path = m_folder;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + kFileName;
}

// An entry is dropped when its identifier is not a string, not a safe stem, a repeat, or past
// kMaxProfiles; each drop is counted.
ProfileList::Parsed ProfileList::Parse(const Json::Value& document) {
  Parsed p;
  const Json::Value& list = J::Member(document, "profilelist");
  p.shapeOk = document.isObject() && list.isArray();
  const Json::Value& select = J::Member(document, "profileselect");
  // A non-integer profileselect leaves no selected identifier, and Repair then picks by write
  // time.
  const auto selected = select.isIntegral() ? J::Integer(select) : std::nullopt;
  std::set<std::string> seen;
  const size_t n = J::ArraySize(list);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& element = list[static_cast<Json::ArrayIndex>(i)];
    const Json::Value& id = J::Member(element, "profileUUID");
    const bool usable = id.isString() && ProfileFolders::IsSafeFileStem(id.asString()) && !seen.count(id.asString()) &&
                        p.entries.size() < kMaxProfiles;
    if (!usable) {
      ++p.dropped;
      continue;
    }
    seen.insert(id.asString());
    const Json::Value& rawName = J::Member(element, "profilename");
    std::string name = J::Text(rawName).value_or("");
    // A non-string name, one that changed under UTF-8 repair, or a blank one marks the names as
    // not clean; only blank names are cleared, so Repair gives them a new name.
    if (!rawName.isString() || name != rawName.asString() || IsBlank(name)) {
      p.namesOk = false;
      if (IsBlank(name)) name.clear();
    }
    p.entries.push_back({name, id.asString()});
    // The selection matches the raw array position, not the kept one: with profileselect 2 and
    // element 0 dropped, element 2 is chosen and becomes entry 1.
    if (selected && *selected == static_cast<int64_t>(i)) {
      p.selectedId = id.asString();
      p.selectionOk = true;
    }
  }
  return p;
}

bool ProfileList::Load() {
  m_entries.clear();
  m_selected = 0;
  m_selectedId.clear();
  m_report = Report{};
  // Set even on a failed read, so Repair does not load again.
  m_loaded = true;
  Json::Value document;
  m_report.status = m_json.ReadJson(ListPath(), &document);
  if (m_report.status != CJsonFile::ReadStatus::Ok) {
    m_report.damaged = m_report.status != CJsonFile::ReadStatus::Missing;
    // A missing file is no damage but still needs repair, so Repair can create the first profile.
    m_needsRepair = true;
    return false;
  }
  Parsed parsed = Parse(document);
  const bool clean = parsed.Clean();
  m_entries = std::move(parsed.entries);
  m_selectedId = parsed.selectedId;
  // The index is found by identifier after dropping; it stays 0 when nothing matches.
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].uuid == m_selectedId) m_selected = static_cast<int>(i);
  m_report.dropped = parsed.dropped;
  m_report.damaged = !clean;
  m_report.selectionKept = parsed.selectionOk;
  m_needsRepair = m_report.damaged;
  return !m_needsRepair;
}

bool ProfileList::ReadProfileFile(const std::string& path, std::string* name) {
  Json::Value document;
  // Accepts an object with a "Device" array or either of the name and identifier keys; blank names
  // come back empty.
  if (CJsonFile().ReadJson(path, &document) != CJsonFile::ReadStatus::Ok || !document.isObject()) return false;
  // Something that is a profile: its sections or its name and identifier.
  if (!J::Member(document, "Device").isArray() && !document.isMember("profilename") &&
      !document.isMember("profileUUID"))
    return false;
  if (name) {
    *name = J::Text(J::Member(document, "profilename")).value_or("");
    if (IsBlank(*name)) name->clear();
  }
  return true;
}

std::vector<ProfileList::Orphan> ProfileList::FindOrphans() const {
  std::vector<Orphan> found;
  std::error_code ec;
  std::vector<std::string> ids;
  const std::string extension = kProfileExtension;
  for (fs::directory_iterator it(fs::path(m_folder), ec), end; !ec && it != end; it.increment(ec)) {
    // The cap counts unlisted candidates collected, not directory entries visited.
    if (ids.size() >= kMaxScannedFiles) break;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string file = it->path().filename().string();
    if (file.size() <= extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension))
      continue;
    const std::string id = file.substr(0, file.size() - extension.size());
    // Names beginning with a dot, such as temporary files, are never linked.
    if (id.front() == '.' || !ProfileFolders::IsSafeFileStem(id)) continue;
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.uuid == id; });
    if (!listed) ids.push_back(id);
  }
  // Identifiers are time stamps: their order is the order of making.
  std::sort(ids.begin(), ids.end());
  for (const std::string& id : ids) {
    // With 48 entries listed, at most 2 files are linked; unreadable files are skipped without
    // using a slot.
    if (m_entries.size() + found.size() >= kMaxProfiles) break;
    const std::string path = ProfileFolders::FileInFolder(m_folder, id, kProfileExtension);
    std::string name;
    if (!ReadProfileFile(path, &name)) continue;
    found.push_back({{name, id}, WrittenAt(path)});
  }
  return found;
}

// Suffixes replace rather than pile up: with "A" and "A(1)" taken, the result is "A(2)".
std::string ProfileList::UniqueName(const std::string& wanted) const {
  const auto taken = [&](const std::string& name) {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const ProfileEntry& e) { return SameNameIgnoringCase(e.name, name); });
  };
  if (!taken(wanted)) return wanted;
  for (int n = 1;; ++n) {
    const std::string name = wanted + "(" + std::to_string(n) + ")";
    if (!taken(name)) return name;
  }
}

std::string ProfileList::FreshName() const {
  // As the list control names an added profile: "profile%d", the first number free.
  for (int n = 1;; ++n) {
    const std::string name = "profile" + std::to_string(n);
    // UniqueName returns the name unchanged only when no entry holds it in any case, so "profile2"
    // is chosen when "Profile1" exists.
    if (UniqueName(name) == name) return name;
  }
}

bool ProfileList::CreateFromDefaults(const ProfileEntry& entry) const {
  const std::string path = ProfileFolders::FileInFolder(m_folder, entry.uuid, kProfileExtension);
  std::error_code ec;
  // Never overwrites an existing profile file and refuses an unsafe identifier.
  if (path.empty() || fs::exists(fs::path(path), ec)) return false;
  Json::Value document = m_json.ReadJson(m_defaultProfilePath);
  // Without defaults the device's load completes the file later.
  if (!document.isObject()) return false;
  document["profilename"] = entry.name;
  document["profileUUID"] = entry.uuid;
  // Through the saver, as every profile document: the device's load reads it back from there.
  return DocumentSaver::Instance().Save(path, std::move(document));
}

bool ProfileList::Repair() {
  if (!m_loaded) Load();
  // A clean load needs nothing; false tells the caller no repair ran.
  if (!m_needsRepair) return false;
  if (m_report.status != CJsonFile::ReadStatus::Missing) {
    // Kept before anything is written over it.
    m_report.keptAs = CJsonFile::KeepAside(ListPath(), true);
    qCWarning(lcProfiles) << "damaged profile list kept as" << QString::fromStdString(m_report.keptAs);
  }

  // Entries without a usable name take their profile file's name, else a new one.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].name.empty()) continue;
    std::string fileName;
    ReadProfileFile(ProfilePath(static_cast<int>(i)), &fileName);
    // A blank entry takes its file's name made unique, or a fresh "profile%d" when the file has
    // none.
    m_entries[i].name = fileName.empty() ? FreshName() : UniqueName(fileName);
  }

  // Profile files the list no longer names are linked again.
  std::vector<Orphan> orphans = FindOrphans();
  // writtenAt stays index-aligned with m_entries, for the selection choice below.
  std::vector<long long> writtenAt(m_entries.size(), 0);
  for (size_t i = 0; i < m_entries.size(); ++i) writtenAt[i] = WrittenAt(ProfilePath(static_cast<int>(i)));
  for (Orphan& o : orphans) {
    // Each orphan's name is made unique against entries that include orphans already appended; a
    // blank name falls back to the identifier.
    o.entry.name = UniqueName(o.entry.name.empty() ? o.entry.uuid : o.entry.name);
    m_entries.push_back(o.entry);
    writtenAt.push_back(o.writtenAt);
  }
  m_report.linked = orphans.size();

  if (m_entries.empty()) {
    const ProfileEntry entry{FreshName(), CJsonFile::MakeTimeStamp()};
    m_entries.push_back(entry);
    writtenAt.push_back(0);
    // The result is not checked: the entry is listed even when no file could be written.
    CreateFromDefaults(entry);
    m_report.created = true;
  }

  // The selection: what was selected when it can be told, else the profile
  // written last (the one the program saved into most recently).
  m_selected = -1;
  for (size_t i = 0; i < m_entries.size() && !m_selectedId.empty(); ++i)
    if (m_entries[i].uuid == m_selectedId) m_selected = static_cast<int>(i);
  m_report.selectionKept = m_selected >= 0;
  if (m_selected < 0) {
    m_selected = 0;
    // Ties keep the earlier entry, and entries with time 0 never win over any readable file.
    for (size_t i = 1; i < m_entries.size(); ++i)
      if (writtenAt[i] > writtenAt[static_cast<size_t>(m_selected)]) m_selected = static_cast<int>(i);
  }

  // A failed save is only logged; the repair still counts as done and is not retried until the
  // next Load.
  if (!Save()) qCWarning(lcProfiles) << "cannot write the profile list" << QString::fromStdString(ListPath());
  m_needsRepair = false;
  return true;
}

void ProfileList::LoadAndRepair() {
  Load();
  Repair();
}

bool ProfileList::Save() const {
  const std::string path = ListPath();
  // A WriteJson result of 0 is taken as success; with no folder the save fails at once.
  return !path.empty() && m_json.WriteJson(path, ToJson()) == 0;
}

Json::Value ProfileList::ToJson() const {
  Json::Value document(Json::objectValue);
  Json::Value& list = document["profilelist"] = Json::Value(Json::arrayValue);
  for (const ProfileEntry& e : m_entries) {
    Json::Value element(Json::objectValue);
    element["profilename"] = e.name;
    element["profileUUID"] = e.uuid;
    // Every entry is written with profileislink 0 and an empty profilelinkmame, whatever the file
    // held.
    element["profileislink"] = 0;
    element["profilelinkmame"] = "";
    list.append(element);
  }
  document["profileselect"] = m_selected;
  return document;
}

void ProfileList::Append(const ProfileEntry& entry) {
  // The name is trimmed; count and name clashes are not checked here.
  m_entries.push_back({QString::fromStdString(entry.name).trimmed().toStdString(), entry.uuid});
}

void ProfileList::Remove(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
  m_entries.erase(m_entries.begin() + index);
  // Removing at or before the selection moves it back one, never below 0: selected 2 becomes 1
  // when entry 2 or 0 goes, and selected 0 stays 0.
  if (m_selected >= index) m_selected = std::max(0, m_selected - 1);
  if (static_cast<size_t>(m_selected) >= m_entries.size()) m_selected = 0;
}

void ProfileList::SetName(int index, const std::string& name) {
  if (index >= 0 && static_cast<size_t>(index) < m_entries.size())
    m_entries[static_cast<size_t>(index)].name = QString::fromStdString(name).trimmed().toStdString();
}

bool ProfileList::HasName(const std::string& name, int except) const {
  // `except` skips one index, so an entry may take its own name in another case.
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (static_cast<int>(i) != except && SameNameIgnoringCase(m_entries[i].name, name)) return true;
  return false;
}

std::string ProfileList::NewIdentifier() const {
  // Retries until a time stamp is neither listed nor already a file in the folder.
  for (;;) {
    const std::string id = CJsonFile::MakeTimeStamp();
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.uuid == id; });
    std::error_code ec;
    const std::string path = ProfileFolders::FileInFolder(m_folder, id, kProfileExtension);
    if (!listed && !path.empty() && !fs::exists(fs::path(path), ec)) return id;
  }
}

void ProfileList::Select(int index) {
  if (index >= 0 && static_cast<size_t>(index) < m_entries.size()) m_selected = index;
}

std::string ProfileList::ChooseActiveId(const std::string& folder, const std::string& defaultProfilePath,
                                        const char** notice, std::string* keptAs) {
  // A throwaway list is loaded and repaired, which may write the list and a first profile, then
  // only its selection and report are returned.
  ProfileList list(folder, defaultProfilePath);
  list.LoadAndRepair();
  if (notice) *notice = list.LastReport().NoticeTextId();
  if (keptAs) *keptAs = list.LastReport().keptAs;
  return list.SelectedId();
}

std::string ProfileList::SelectedId() const {
  if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_entries.size()) return {};
  return m_entries[static_cast<size_t>(m_selected)].uuid;
}

std::string ProfileList::ProfilePath(int index) const {
  // Empty for an index out of range, and for an identifier FileInFolder refuses.
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return {};
  return ProfileFolders::FileInFolder(m_folder, m_entries[static_cast<size_t>(index)].uuid, kProfileExtension);
}

}  // namespace profiles

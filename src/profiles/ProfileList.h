#pragma once
// The device's list of named profiles, "ProfileList.ini" in the user device
// folder: entries of name and identifier in display order and the
// selected index. Widgets-free; the profile list control builds on it.
//
// Load reads the file as it is; Repair makes it usable so that nothing the
// user set is silently lost:
// - an entry whose identifier is not a safe file name (a number, invalid
//   UTF-8, "../x") or repeats an earlier one is dropped;
// - a list that is missing, empty, garbage, too large, too deep or of the
//   wrong shape is rebuilt;
// - whenever the list was damaged or missing, every readable profile file of
//   the folder that the list does not name is linked again (name from its
//   `profilename`, identifier from the file name);
// - when no usable entry remains, a new profile is made from the defaults;
// - the selection follows the identifier that was selected when it can be
//   told, else the profile file written last;
// - a damaged list is kept as "ProfileList.ini.bad" before it is rewritten.
#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

#include "profiles/CJsonFile.h"

namespace profiles {

struct ProfileEntry {
  std::string name;
  std::string uuid;
  bool operator==(const ProfileEntry&) const = default;
};

class ProfileList {
 public:
  static constexpr const char* kFileName = "ProfileList.ini";
  static constexpr const char* kProfileExtension = ".Json";
  // Most profiles one device keeps (add, copy and import refuse beyond).
  static constexpr size_t kMaxProfiles = 50;
  // Texts the user is told once, after a repair (ids of the language files).
  static constexpr const char* kRepairedTextId = "message_text_profile_list_repaired";
  static constexpr const char* kRecreatedTextId = "message_text_profile_list_recreated";

  // What Load found and Repair did.
  struct Report {
    CJsonFile::ReadStatus status = CJsonFile::ReadStatus::Missing;
    bool damaged = false;        // the file existed but was not fully usable
    size_t dropped = 0;          // list entries that could not be used
    size_t linked = 0;           // profile files linked again
    bool created = false;        // a new profile was made from the defaults
    bool selectionKept = false;  // the selected identifier survived the repair
    std::string keptAs;          // where the damaged list was kept, if it was
    // The text id to tell the user once, or nullptr when nothing needs saying
    // (a healthy list, or the first start without one).
    const char* NoticeTextId() const;
  };

  ProfileList() = default;
  // `folder`: the user device folder (with or without trailing separator);
  // `defaultProfilePath`: the shipped default profile of the device kind.
  ProfileList(std::string folder, std::string defaultProfilePath);

  // Reads the list file without changing anything on disk. True when the
  // list is usable as it is (Repair would change nothing).
  bool Load();
  // Makes the loaded list usable (see above) and writes it when it changed.
  // True when the list had to be changed.
  bool Repair();
  // Writes the list file; false when it cannot be written.
  bool Save() const;
  // Load, then Repair when needed.
  void LoadAndRepair();
  // For a page without a profile list control: the list of the folder loaded
  // and repaired, the selected identifier returned (empty when none). `notice`
  // gets the text id to tell the user once, or nullptr.
  static std::string ChooseActiveId(const std::string& folder, const std::string& defaultProfilePath,
                                    const char** notice, std::string* keptAs = nullptr);

  const std::vector<ProfileEntry>& Entries() const { return m_entries; }
  size_t Count() const { return m_entries.size(); }
  int Selected() const { return m_selected; }
  // Selects an entry; ignored outside the list.
  void Select(int index);
  // Identifier of the selected entry; empty when the list is empty.
  std::string SelectedId() const;
  // Folder + identifier + ".Json" of entry `index`; empty outside the list.
  std::string ProfilePath(int index) const;
  std::string ListPath() const;
  const std::string& Folder() const { return m_folder; }
  const Report& LastReport() const { return m_report; }

  // The list as its file holds it.
  Json::Value ToJson() const;

  // Changes of the entries (the caller saves). Names are stored trimmed.
  void Append(const ProfileEntry& entry);
  // Removes entry `index`; the selection moves to the one before it (0 for the first).
  void Remove(int index);
  void SetName(int index, const std::string& name);
  // True when an entry other than `except` has that name (in any case).
  bool HasName(const std::string& name, int except = -1) const;
  // "profile%d" with the first number from 1 that no entry has (in any case).
  std::string FreshName() const;
  // An identifier that names no entry and no file of the folder.
  std::string NewIdentifier() const;

  // What a parsed list document holds (pure): the usable entries (identifier
  // a safe file name, first occurrence only, at most kMaxProfiles; names made
  // valid UTF-8, a missing or blank name left empty) and what was wrong.
  struct Parsed {
    std::vector<ProfileEntry> entries;
    size_t dropped = 0;        // entries that could not be used
    bool shapeOk = false;      // an object with a `profilelist` array
    bool namesOk = true;       // every kept name was a usable string as it was
    bool selectionOk = false;  // `profileselect` an integer naming a kept entry
    std::string selectedId;    // the identifier `profileselect` named, when usable
    bool Clean() const { return shapeOk && dropped == 0 && namesOk && selectionOk && !entries.empty(); }
  };
  static Parsed Parse(const Json::Value& document);
  // A readable profile file of the folder: a JSON object whose file name is
  // a safe identifier plus ".Json". `name` gets its `profilename` (or empty).
  static bool ReadProfileFile(const std::string& path, std::string* name);

 private:
  struct Orphan {
    ProfileEntry entry;
    long long writtenAt = 0;
  };
  std::vector<Orphan> FindOrphans() const;
  bool CreateFromDefaults(const ProfileEntry& entry) const;
  // `wanted`, or `wanted` + "(n)" when another entry has that name (in any case).
  std::string UniqueName(const std::string& wanted) const;

  std::string m_folder;
  std::string m_defaultProfilePath;
  std::vector<ProfileEntry> m_entries;
  int m_selected = 0;
  // From Load, for Repair.
  bool m_loaded = false;
  bool m_needsRepair = false;
  std::string m_selectedId;
  Report m_report;
  CJsonFile m_json;
};

}  // namespace profiles

#pragma once
// What the profile list control does to the files of one device: add, copy,
// rename, delete, import, export and reset profiles. Widgets-free; every
// operation re-reads the list file first, writes it atomically after, and
// returns a result the control turns into a message.
#include <string>

#include "profiles/ProfileList.h"

namespace profiles {

class ProfileBook {
 public:
  enum class Result {
    Done,
    Limit,           // 50 profiles exist
    NameInUse,       // another profile has that name (in any case)
    Blank,           // the name is empty after trimming
    HasAmpersand,    // the name contains "&"
    NotAProfile,     // the file does not parse or lacks profilename / profileUUID
    WrongDevice,     // the file is another device's profile (its sections or key count differ)
    WriteFailed,     // a file could not be written
    Refused,         // nothing selected, or the last profile
  };

  ProfileBook(std::string folder, std::string defaultProfilePath);

  // Reads (and repairs) the list; on a first start this makes "profile1" from the defaults.
  void Init();
  const ProfileList& List() const { return m_list; }
  int Count() const { return static_cast<int>(m_list.Count()); }
  int Selected() const { return m_list.Selected(); }
  std::string ActiveId() const { return m_list.SelectedId(); }

  // Records entry `index` as the active one.
  Result Select(int index);
  // A new profile from the defaults, named "profile%d"; the selection stays.
  Result Add();
  // A copy of the selected profile named "<name> copy" (repeated while taken); the selection stays.
  Result Copy();
  // The list written without the selected entry, then its file removed; the
  // entry before it becomes selected.
  Result Delete();
  // The selected profile takes the name (trimmed).
  Result Rename(const std::string& name);
  Result Import(const std::string& path);
  // The selected profile's file (or the one at index) copied to `path`.
  Result Export(const std::string& path, int index = -1);
  // The selected profile's file rewritten from the defaults (name and identifier kept).
  Result Reset();

  // Pure naming rules.
  static std::string CopyName(const ProfileList& list, const std::string& name);
  static std::string ImportName(const ProfileList& list, const std::string& title);
  // Whether `document` is a profile of the device whose default profile is `defaults`.
  static Result CheckImported(const Json::Value& document, const Json::Value& defaults);

 private:
  void Reload();
  Json::Value ReadProfile(const std::string& path) const;
  bool WriteProfile(const std::string& path, Json::Value document, const ProfileEntry& entry) const;
  Result AddFrom(Json::Value document, const std::string& name);

  ProfileList m_list;
  std::string m_defaultProfilePath;
  CJsonFile m_json;
};

}  // namespace profiles

#pragma once
// The macros of one device folder: the list "macro.config" (MacroInfo:
// MacroName, Guid) and one "<Guid>.mac" file per macro (MacroName, Guid,
// Events, Version 64). Widgets-free. Files are written from memory and
// atomically; events that are not valid are skipped on read and never
// written; a list change that touches profiles writes the profiles first
// and the list last.
#include <QString>
#include <string>
#include <vector>

#include "editors/MacroEvent.h"

namespace editors {

class MacroStore {
 public:
  static constexpr int kMaxMacros = 50;
  static constexpr int kMaxEvents = 250;
  static constexpr int kVersion = 64;
  static constexpr int kMaxImportTitle = 10;
  static constexpr int kMaxImportFileName = 14;
  // A macro file larger than this is not a macro (250 events take far less).
  static constexpr qint64 kMaxFileBytes = 256 * 1024;

  enum class Result { Done, Limit, NameInUse, Blank, LeadingBlank, HasAmpersand, NotAMacro, NameTooLong, WriteFailed, Refused };

  struct Entry {
    std::string name;
    std::string guid;
  };

  explicit MacroStore(QString folder);
  // Reads the list; a missing or unreadable list is no macros.
  void Load();
  const std::vector<Entry>& Entries() const { return m_entries; }
  int Count() const { return static_cast<int>(m_entries.size()); }
  QStringList Names() const;

  // A new macro "macro_%d" (first free number, in any case) with no events.
  Result Add(int* index);
  // Checks, in order: leading blank, blank, "&", a name any macro has (itself included).
  Result Rename(int index, const QString& name);
  // Removes macro `index`: in every profile file given, keys bound to it take
  // their default and keys bound to later macros move down; then its file
  // and its list entry go. `changedProfiles` gets the files that changed.
  Result Delete(int index, const std::vector<std::string>& profilePaths, std::vector<std::string>* changedProfiles);
  // Whether a key of any of these profile files is bound to macro `index`.
  static bool IsBound(int index, const std::vector<std::string>& profilePaths);
  // A .mac file read, validated and written as a new macro named after its
  // title (a clash appends "_%d").
  Result Import(const QString& path, int* index);
  // The macro's file as stored, copied to `path`.
  Result Export(int index, const QString& path) const;

  std::vector<MacroEvent> ReadEvents(int index) const;
  // At most kMaxEvents valid events are written; `trimmed` says whether any were dropped.
  Result WriteEvents(int index, std::vector<MacroEvent> events, bool* trimmed = nullptr);

  // Pure rules.
  static bool IsValid(const MacroEvent& event);
  static std::vector<MacroEvent> ParseEvents(const std::string& fileText, bool* parsed = nullptr);
  static std::string FileText(const Entry& entry, const std::vector<MacroEvent>& events);
  QString FilePath(int index) const;

 private:
  bool SaveList() const;
  bool HasName(const QString& name) const;

  QString m_folder;
  std::vector<Entry> m_entries;
};

}  // namespace editors

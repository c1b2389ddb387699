#pragma once
// Reads what the macro uploads need from the user device folder: the macro
// list "macro.config" (MacroInfo: MacroName, Guid) and each macro's
// "<Guid>.mac" file (Events).
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/MacroBlob.h"

namespace keyboard {

class MacroFiles {
 public:
  static constexpr const char* kListFile = "macro.config";

  // Guid of every macro, in list order (the array index is the macro index);
  // nothing when the file is missing or does not parse.
  static std::optional<std::vector<std::string>> ReadGuids(const QString& folder);
  // A Guid names a file only inside the folder: no separators, no "..", not empty.
  static bool IsSafeGuid(const std::string& guid);
  // The events of one macro file; missing, unreadable or unsafe reads as no events.
  static MacroBlob::Macro ReadEvents(const QString& folder, const std::string& guid);
  // The events of the listed macro indices, in that order; indices outside the list give no events.
  static std::vector<MacroBlob::Macro> ReadMacros(const QString& folder, const std::vector<std::string>& guids,
                                                  const std::vector<int>& order);
};

}  // namespace keyboard

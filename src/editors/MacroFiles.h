#pragma once
// Reads what the macro uploads need from the user device folder: the macro
// list "macro.config" (MacroInfo: MacroName, Guid) and each macro's
// "<Guid>.mac" file (Events).
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "editors/MacroBlob.h"

namespace editors {

class MacroFiles {
 public:
  static constexpr const char* kListFile = "macro.config";

  // Guid of every macro, in list order (the array index is the macro index);
  // nothing when the file is missing or cannot be read (a file that does not
  // parse, is too large or too deep is kept aside as "macro.config.bad").
  static std::optional<std::vector<std::string>> ReadGuids(const QString& folder);
  // The events of one macro file; missing, unreadable or a Guid that is not a
  // safe file name reads as no events.
  static MacroBlob::Macro ReadEvents(const QString& folder, const std::string& guid);
  // The events of the listed macro indices, in that order; indices outside the list give no events.
  static std::vector<MacroBlob::Macro> ReadMacros(const QString& folder, const std::vector<std::string>& guids,
                                                  const std::vector<int>& order);
};

}  // namespace editors

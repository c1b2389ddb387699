/*
 * Turns a key code into a display name. TextIds collects text ids from KeyTables, and Name joins
 * their translated texts with '+' or prints the raw bytes when no id matches.
 */
#include "editors/KeyNaming.h"

#include <QStringList>
#include <cstddef>

#include "editors/KeyTables.h"
#include "ui/ResourceManager.h"

namespace editors {

std::vector<const char*> KeyNaming::TextIds(profiles::KeyCode code) {
  const auto& rows = KeyTables::Names();
  auto textOf = [&rows](int r) { return rows[static_cast<std::size_t>(r)].textKey; };
  if (code.type == 0x00 || code.type == profiles::KeyCode::kKeyboardKey) {
    // The search rows and the row after them (K42) name a key by its two parameters, whatever the type byte.
    for (int r = 0; r <= KeyTables::kSearchRows; ++r)
      if (rows[static_cast<std::size_t>(r)].code.param1 == code.param1 &&
          rows[static_cast<std::size_t>(r)].code.param2 == code.param2)
        return {textOf(r)};
    // An empty keyboard code, with both parameters 0, reads as the close text.
    if (code.param1 == 0 && code.param2 == 0) return {"close_text"};
    std::vector<const char*> parts;
    // Otherwise the name is built from parts: one for each modifier row whose bit is set in
    // param1, then the key named by the usage in param2.
    for (int r = 0; r < KeyTables::kModifierRows; ++r)
      if (code.param1 & rows[static_cast<std::size_t>(r)].code.param1) parts.push_back(textOf(r));
    if (code.param2 != 0) {
      const int r = KeyTables::RowOfUsage(code.param2);
      if (r >= 0) parts.push_back(textOf(r));
    }
    return parts;
  }
  if (const char* text = KeyTables::TextKeyOf(code)) return {text};
  return {};
}

QString KeyNaming::Name(profiles::KeyCode code) {
  const std::vector<const char*> ids = TextIds(code);
  // With no text id, the three bytes print as two-digit hex separated by spaces; for example, a
  // code of 99 01 02 prints as "99 01 02".
  if (ids.empty()) return QString::asprintf("%02X %02X %02X", code.type, code.param1, code.param2);
  QStringList parts;
  for (const char* id : ids) parts << ui::ResourceManager::Instance().GetText(QString::fromLatin1(id));
  return parts.join('+');
}

}  // namespace editors

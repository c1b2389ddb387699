/*
 * Converts between the palette JSON document and ColorOptions. FromJson reads leniently: every
 * value that fails a type or range check is left empty. PutPresets and PutCollected patch into an
 * existing document through Info and Array, which create or pad the needed structure, so keys they
 * do not touch are kept. Load picks the user's document or else copies the default file, and Save
 * writes the document back.
 */
#include "windows/ColorOptionFile.h"

#include <cstdio>

#include "profiles/CJsonFile.h"

namespace windows {

namespace {
// These key strings must match the file byte for byte; if one is changed, existing files read as
// empty.
constexpr char kInfo[] = "coloroptioninfo";
constexpr char kPresets[] = "palletDialogcoloroption";
constexpr char kPresetSelected[] = "palletDialogcoloroption_selectitem";
constexpr char kCollected[] = "palletDialogcollectcoloroption";
constexpr char kCollectedSelected[] = "palletDialogcollectcoloroption_selectitem";

// A value that is not an array is replaced. Shorter arrays are padded with empty objects up to
// kSlots, so indices 0–19 always exist; for example, 3 entries get 17 more. Longer arrays keep
// their extra entries.
Json::Value& Array(Json::Value& info, const char* key) {
  if (!info[key].isArray()) info[key] = Json::Value(Json::arrayValue);
  Json::Value& a = info[key];
  while (a.size() < static_cast<Json::ArrayIndex>(ColorOptions::kSlots)) a.append(Json::Value(Json::objectValue));
  return a;
}

Json::Value& Info(Json::Value& doc) {
  // A null or non-object document, such as the null that Load can return, is replaced with an
  // empty object.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  if (!doc[kInfo].isObject()) doc[kInfo] = Json::Value(Json::objectValue);
  return doc[kInfo];
}
}  // namespace

// Only the exact string "1" counts as filled.
bool CollectedSlot::IsFilled() const { return userData.size() == 1 && userData[0] == '1'; }

bool ColorOptionFile::ParseColour(const Json::Value& v, uint32_t* argb) {
  if (!v.isString()) return false;
  const std::string s = v.asString();
  if (s.size() != 8) return false;
  uint32_t value = 0;
  // Each digit shifts in four bits, and exactly eight digits fill 32 bits. For example, "FF3366CC"
  // gives 0xFF3366CC, while "#F3366CC" fails at '#' and leaves *argb untouched.
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  *argb = value;
  return true;
}


std::string ColorOptionFile::ColourText(uint32_t argb) {
  char buffer[9];
  // The 9-byte buffer holds the eight digits plus the terminator; for example, 0xFF00 becomes
  // "0000FF00".
  std::snprintf(buffer, sizeof buffer, "%08X", argb);
  return buffer;
}

ColorOptions ColorOptionFile::FromJson(const Json::Value& doc) {
  ColorOptions out;
  // Without the info object everything stays empty and hasInfo stays false.
  if (!doc.isObject() || !doc[kInfo].isObject()) return out;
  const Json::Value& info = doc[kInfo];
  out.hasInfo = true;
  const Json::Value& presets = info[kPresets];
  const Json::Value& collected = info[kCollected];
  for (int i = 0; i < ColorOptions::kSlots; ++i) {
    const auto index = static_cast<Json::ArrayIndex>(i);
    uint32_t c = 0;
    if (presets.isArray() && index < presets.size() && presets[index].isObject() &&
        ParseColour(presets[index]["color"], &c))
      out.presets[i] = c;
    // A collected slot needs a valid colour. UserData is optional and stays empty when it is not a
    // string.
    if (collected.isArray() && index < collected.size() && collected[index].isObject() &&
        ParseColour(collected[index]["color"], &c)) {
      CollectedSlot slot;
      slot.colour = c;
      if (collected[index]["UserData"].isString()) slot.userData = collected[index]["UserData"].asString();
      out.collected[i] = slot;
    }
  }
  const Json::Value& sel = info[kPresetSelected];
  // A selection outside 0–19, or one that is not an int, is dropped. For the collected selection
  // only its presence is recorded.
  if (sel.isInt() && sel.asInt() >= 0 && sel.asInt() < ColorOptions::kSlots) out.presetSelected = sel.asInt();
  out.hasCollectedSelected = info.isMember(kCollectedSelected);
  return out;
}

Json::Value ColorOptionFile::Load(const std::string& userPath, const std::string& defaultPath) {
  profiles::CJsonFile json;
  Json::Value doc = json.ReadJsonKeepingBad(userPath);
  if (doc.isObject()) return doc;
  Json::Value fallback = json.ReadJson(defaultPath);
  if (!fallback.isObject()) return Json::Value();
  // The default is read again as text so that the user's copy is byte-identical to it rather than
  // re-serialised.
  const std::string text = json.ReadFileText(defaultPath);
  profiles::CJsonFile::WriteFileAtomically(userPath, text);
  return fallback;
}

void ColorOptionFile::PutPresets(Json::Value& doc,
                                 const std::array<std::optional<uint32_t>, ColorOptions::kSlots>& presets,
                                 int selected) {
  Json::Value& info = Info(doc);
  Json::Value& a = Array(info, kPresets);
  for (int i = 0; i < ColorOptions::kSlots; ++i) {
    // Empty slots leave the existing entry alone, and the other fields of each entry are kept.
    if (!presets[i]) continue;
    Json::Value& e = a[static_cast<Json::ArrayIndex>(i)];
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    e["color"] = ColourText(*presets[i]);
  }
  // The selection is written as given, with no range check.
  info[kPresetSelected] = selected;
}

void ColorOptionFile::PutCollected(Json::Value& doc,
                                   const std::array<std::optional<CollectedSlot>, ColorOptions::kSlots>& entries,
                                   int selected) {
  Json::Value& info = Info(doc);
  Json::Value& a = Array(info, kCollected);
  for (int i = 0; i < ColorOptions::kSlots; ++i) {
    if (!entries[i]) continue;
    Json::Value& e = a[static_cast<Json::ArrayIndex>(i)];
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    e["color"] = ColourText(entries[i]->colour);
    e["UserData"] = entries[i]->userData;
  }
  info[kCollectedSelected] = selected;
}

bool ColorOptionFile::Save(const std::string& userPath, const Json::Value& doc) {
  // WriteJson reports success as 0.
  return profiles::CJsonFile().WriteJson(userPath, doc) == 0;
}

}  // namespace windows

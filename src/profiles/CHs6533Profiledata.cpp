/*
 * Reads and writes the headset keys of the inherited section `m_root` through JsonAccess, and
 * caches the last values read or written. Band rows live in `EQHzValueInfo`, with presets in rows
 * 1 to 12 and the slider values in row 13, and in `CustomEQHzValueInfo`, in rows 0 to 255. Reading
 * bands also fills in missing band values, so a getter can change the section. Only the base
 * class's Save writes these changes to the file.
 */
#include "profiles/CHs6533Profiledata.h"

#include <algorithm>

#include "profiles/JsonAccess.h"

namespace profiles {

namespace {
using J = JsonAccess;

// Narrows the integer read to int32_t with static_cast.
int32_t Int(const Json::Value& o, const char* key) { return static_cast<int32_t>(J::IntegerOr0(o, key)); }
}  // namespace

HeadsetSystemSetStages CHs6533Profiledata::GetSystemSetStages() {
  HeadsetSystemSetStages s;
  // Reads through the const Member lookup, so the getter adds nothing to the section.
  const Json::Value& o = J::Member(m_root, "SystemSetStages");
  s.MagicEnable = Int(o, "MagicEnable");
  s.MagicType = Int(o, "MagicType");
  s.EqType = Int(o, "EqType");
  s.CustomEqSeletIndex = Int(o, "CustomEqSeletIndex");
  s.MicInSelect = Int(o, "MicInSelect");
  s.MicInValue = Int(o, "MicInValue");
  s.MicMoniterSelect = Int(o, "MicMoniterSelect");
  s.MicMoniterValue = Int(o, "MicMoniterValue");
  m_systemSetStages = s;
  return s;
}

void CHs6533Profiledata::SetSystemSetStages(const HeadsetSystemSetStages& s) {
  // Writes all eight keys, so any other keys of this object stay as they were.
  Json::Value& o = J::ObjectMember(m_root, "SystemSetStages");
  o["MagicEnable"] = s.MagicEnable;
  o["MagicType"] = s.MagicType;
  o["EqType"] = s.EqType;
  o["CustomEqSeletIndex"] = s.CustomEqSeletIndex;
  o["MicInSelect"] = s.MicInSelect;
  o["MicInValue"] = s.MicInValue;
  o["MicMoniterSelect"] = s.MicMoniterSelect;
  o["MicMoniterValue"] = s.MicMoniterValue;
  m_systemSetStages = s;
}

// Examples: 5 gives row 5, while 0, 20 and -3 all give row 1; 13 gives -1, so the callers do
// nothing.
int CHs6533Profiledata::PresetRow(int eqType) {
  if (eqType == kCustomEqType) return -1;
  if (eqType >= 1 && eqType <= 12) return eqType;
  return 1;
}

std::vector<int32_t> CHs6533Profiledata::ReadBands(const char* key, int row) {
  std::vector<int32_t> values(kBands, 0);
  // The row is reached through mutable accessors, and a row that is not an array is replaced by an
  // empty one.
  Json::Value& list = J::ArrayElement(J::ArrayMember(m_root, key), static_cast<size_t>(row));
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  for (int i = 0; i < kBands; ++i) {
    // Indexing a non-const array grows it, so every row read ends up with ten band elements.
    Json::Value& band = list[static_cast<Json::ArrayIndex>(i)];
    const auto value = J::Integer(J::Member(band, "value"));
    if (!value) {
      // Self-filling: a missing band value is created as 0.
      J::AsObject(band)["value"] = 0;
      continue;
    }
    // A row holding values 4, 5 and 6 in its first three bands returns 4, 5, 6 and seven zeros,
    // and gains seven bands of value 0.
    values[static_cast<size_t>(i)] = static_cast<int32_t>(*value);
  }
  m_eqValues = values;
  return values;
}

void CHs6533Profiledata::WriteBands(const char* key, int row, const EqValues& values) {
  Json::Value& list = J::ArrayElement(J::ArrayMember(m_root, key), static_cast<size_t>(row));
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  for (int i = 0; i < kBands; ++i) {
    // Only `value` is set; any other keys of each band object stay.
    J::AsObject(list[static_cast<Json::ArrayIndex>(i)])["value"] = values[static_cast<size_t>(i)];
  }
  m_eqValues.assign(values.begin(), values.end());
}

std::vector<int32_t> CHs6533Profiledata::GetEqValues(int eqType) {
  const int row = PresetRow(eqType);
  if (row < 0) return {};
  return ReadBands("EQHzValueInfo", row);
}

void CHs6533Profiledata::SetEqValues(int eqType, const EqValues& values) {
  const int row = PresetRow(eqType);
  if (row < 0) return;
  WriteBands("EQHzValueInfo", row, values);
}

// Indices outside 0..255 read as empty and are not written.
std::vector<int32_t> CHs6533Profiledata::GetCustomEqValues(int index) {
  if (index < 0 || index >= kMaxCustomEqs) return {};
  return ReadBands("CustomEQHzValueInfo", index);
}

void CHs6533Profiledata::SetCustomEqValues(int index, const EqValues& values) {
  if (index < 0 || index >= kMaxCustomEqs) return;
  WriteBands("CustomEQHzValueInfo", index, values);
}

std::vector<int32_t> CHs6533Profiledata::GetUserBands() { return ReadBands("EQHzValueInfo", kCustomEqType); }

void CHs6533Profiledata::SetUserBands(const EqValues& values) { WriteBands("EQHzValueInfo", kCustomEqType, values); }

void CHs6533Profiledata::SetCustomEqs(const std::vector<std::string>& names, const std::vector<EqValues>& values) {
  SetCustomEqNames(names);
  // The values array is cleared first, so rows from a longer earlier list do not survive. Names
  // and values are each cut to 256 on their own.
  J::AsObject(m_root)["CustomEQHzValueInfo"] = Json::Value(Json::arrayValue);
  const size_t n = std::min(values.size(), static_cast<size_t>(kMaxCustomEqs));
  for (size_t i = 0; i < n; ++i) WriteBands("CustomEQHzValueInfo", static_cast<int>(i), values[i]);
}

// Counts the rows as stored, which can exceed 256 when the file holds more.
size_t CHs6533Profiledata::CustomEqValueCount() { return J::ArraySize(J::Member(m_root, "CustomEQHzValueInfo")); }

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() {
  std::vector<std::string> names;
  const Json::Value& array = J::Member(m_root, "CustomEQNameInfo");
  const size_t n = std::min(J::ArraySize(array), static_cast<size_t>(kMaxCustomEqs));
  for (size_t i = 0; i < n; ++i) {
    // A name that is not text reads as an empty string, keeping positions aligned with the value
    // rows.
    names.push_back(J::Text(J::Member(array[static_cast<Json::ArrayIndex>(i)], "Name")).value_or(std::string()));
  }
  return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
  Json::Value array(Json::arrayValue);
  const size_t n = std::min(names.size(), static_cast<size_t>(kMaxCustomEqs));
  for (size_t i = 0; i < n; ++i) {
    Json::Value e(Json::objectValue);
    // Each name passes through ValidUtf8 before it is stored.
    e["Name"] = J::ValidUtf8(names[i]);
    array.append(e);
  }
  J::AsObject(m_root)["CustomEQNameInfo"] = array;
}

}  // namespace profiles

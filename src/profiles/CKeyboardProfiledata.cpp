/*
 * Reads and writes the keyboard sections of the profile document held in m_root. Each getter also
 * stores what it read in a member field. Getters go through JsonAccess, so a missing or wrongly
 * typed value reads as 0, and setters create the enclosing objects and arrays as needed.
 * GetCustomLightColors also writes default entries into the document, so reading a group can
 * change what a later save writes.
 */
#include "profiles/CKeyboardProfiledata.h"

#include <algorithm>

#include "profiles/JsonAccess.h"

namespace profiles {

namespace {
using J = JsonAccess;

// Narrows to 16 bits by truncation: 70000 reads as 4464.
uint16_t Word(const Json::Value& object, const char* key) { return static_cast<uint16_t>(J::IntegerOr0(object, key)); }
}  // namespace

KeyboardSystemStages CKeyboardProfiledata::GetSystemStages() {
  KeyboardSystemStages s;
  const Json::Value& o = J::Member(m_root, "SystemStages");
  // When the section is missing or is not an object, every field keeps the value it has in a
  // default-constructed KeyboardSystemStages.
  if (o.isObject()) {
    s.Repeat = Word(o, "Repeat");
    s.RepeatDelay = Word(o, "RepeatDelay");
    s.Key6Flag = Word(o, "Key6Flag");
    s.PollingRate = Word(o, "PollingRate");
    s.WFlag = Word(o, "WFlag");
    s.WinFlag = Word(o, "WinFlag");
    s.KeyShake = Word(o, "KeyShake");
  }
  m_systemStages = s;
  return s;
}

void CKeyboardProfiledata::SetSystemStages(const KeyboardSystemStages& s) {
  Json::Value& o = J::ObjectMember(m_root, "SystemStages");
  o["Repeat"] = s.Repeat;
  o["RepeatDelay"] = s.RepeatDelay;
  o["Key6Flag"] = s.Key6Flag;
  o["PollingRate"] = s.PollingRate;
  o["WFlag"] = s.WFlag;
  o["WinFlag"] = s.WinFlag;
  o["KeyShake"] = s.KeyShake;
  m_systemStages = s;
  // unused has no key in the document, so the kept copy sets it to 0.
  m_systemStages.unused = 0;
}

int32_t CKeyboardProfiledata::GetFrameIntervalTime() {
  return static_cast<int32_t>(J::IntegerOr0(m_root, "FrameIntervalTime"));
}

void CKeyboardProfiledata::SetFrameIntervalTime(int32_t interval) {
  J::AsObject(m_root)["FrameIntervalTime"] = interval;
}

void CKeyboardProfiledata::SetDefaultMainPage(int32_t page) { J::AsObject(m_root)["Default_Main_page"] = page; }

std::vector<RgbaColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
  // The bounds checks run before the vector is sized, so a negative or huge count never allocates.
  // Groups 0 to 255 and counts 0 to 512 are accepted.
  if (group < 0 || group >= kMaxCustomGroups || count < 0 || count > kMaxCustomColors) return {};
  std::vector<RgbaColor> colors(static_cast<size_t>(count));
  Json::Value& groups = J::ArrayMember(J::ObjectMember(m_root, "CustomLightMode"), "LightColorInfo");
  // ArrayElement grows the groups array: asking for group 3 of an empty array creates null entries
  // at 0 to 3, and this one becomes an array.
  Json::Value& list = J::ArrayElement(groups, static_cast<size_t>(group));
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value& c = list[static_cast<Json::ArrayIndex>(i)];
    // A missing colour is written into the document as an all-zero object. Its returned entry
    // stays as constructed, so the gap filled here is saved by the next save.
    if (!c.isObject()) {
      c = Json::Value(Json::objectValue);
      c["Red"] = 0;
      c["Green"] = 0;
      c["Blue"] = 0;
      c["Alpha"] = 0;
      continue;
    }
    RgbaColor& color = colors[static_cast<size_t>(i)];
    // Each channel is truncated to 8 bits, so 300 reads as 44.
    color.Red = static_cast<uint8_t>(J::IntegerOr0(c, "Red"));
    color.Green = static_cast<uint8_t>(J::IntegerOr0(c, "Green"));
    color.Blue = static_cast<uint8_t>(J::IntegerOr0(c, "Blue"));
    color.Alpha = static_cast<uint8_t>(J::IntegerOr0(c, "Alpha"));
  }
  m_customColors = colors;
  return colors;
}

void CKeyboardProfiledata::SetCustomLightColors(const std::vector<RgbaColor>& colors, int group) {
  if (group < 0 || group >= kMaxCustomGroups) return;
  Json::Value& groups = J::ArrayMember(J::ObjectMember(m_root, "CustomLightMode"), "LightColorInfo");
  Json::Value& list = J::ArrayElement(groups, static_cast<size_t>(group));
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  // At most 512 colours are written. Elements past n that already exist in the group are left as
  // they are.
  const size_t n = std::min(colors.size(), static_cast<size_t>(kMaxCustomColors));
  for (size_t i = 0; i < n; ++i) {
    Json::Value& c = J::AsObject(list[static_cast<Json::ArrayIndex>(i)]);
    c["Red"] = colors[i].Red;
    c["Green"] = colors[i].Green;
    c["Blue"] = colors[i].Blue;
    c["Alpha"] = colors[i].Alpha;
  }
  m_customColors = colors;
}

int32_t CKeyboardProfiledata::GetCustomGroupIndex() {
  m_customGroupIndex =
      static_cast<int32_t>(J::IntegerOr0(J::Member(m_root, "CustomLightMode"), "CustomLightModeGroupIndex"));
  return m_customGroupIndex;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int32_t index) {
  J::ObjectMember(m_root, "CustomLightMode")["CustomLightModeGroupIndex"] = index;
  m_customGroupIndex = index;
}

}  // namespace profiles

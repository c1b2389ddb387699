/*
 * Reads and writes the mouse sections of the profile document held in m_root: DPI stages, the
 * active stage, system values and the correction presets. Getters read through JsonAccess, so
 * missing or wrongly typed values give 0, and they refresh the matching member fields. Setters
 * replace the JSON and the fields together. GetDpiStages merges the file's stages into the kept
 * list rather than replacing it.
 */
#include "profiles/CMouseProfiledata.h"

#include <algorithm>

#include "profiles/JsonAccess.h"

namespace profiles {

namespace {
using J = JsonAccess;

// Both helpers truncate: 300 read as a Byte gives 44, and 70000 read as a Word gives 4464.
uint8_t Byte(const Json::Value& o, const char* key) { return static_cast<uint8_t>(J::IntegerOr0(o, key)); }
uint16_t Word(const Json::Value& o, const char* key) { return static_cast<uint16_t>(J::IntegerOr0(o, key)); }
}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
  const Json::Value& dpi = J::Member(m_root, "DPIStages");
  // The kept active stage changes only when the key holds a number or a bool; otherwise the
  // previous value stays.
  if (const auto active = J::Integer(J::Member(dpi, "StageActive"))) m_activeStage = static_cast<uint8_t>(*active);
  const Json::Value& stages = J::Member(dpi, "StageDPIs");
  // At most 64 entries are read. A missing or non-array StageDPIs reads nothing and returns the
  // kept list unchanged.
  const size_t n = std::min(J::ArraySize(stages), kMaxStages);
  for (size_t j = 0; j < n; ++j) {
    const Json::Value& s = stages[static_cast<Json::ArrayIndex>(j)];
    DpiStage stage;
    stage.StageActive = Byte(s, "StageActive");
    stage.StageXY = Byte(s, "StageXY");
    stage.StageDPIX = Word(s, "StageDPIX");
    stage.StageDPIY = Word(s, "StageDPIY");
    stage.StageColorR = Byte(s, "StageColorR");
    stage.StageColorG = Byte(s, "StageColorG");
    stage.StageColorB = Byte(s, "StageColorB");
    // Example: with a kept list of 3 and a file of 2, entries 0 and 1 are overwritten, entry 2
    // stays, and 3 stages are returned.
    if (j < m_dpiStages.size()) {
      m_dpiStages[j] = stage;
    } else {
      m_dpiStages.push_back(stage);
    }
  }
  return m_dpiStages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
  Json::Value array(Json::arrayValue);
  // Stages past 64 are dropped from both the array and the kept list. The whole StageDPIs array is
  // replaced, so old file entries do not survive.
  const size_t n = std::min(stages.size(), kMaxStages);
  for (size_t j = 0; j < n; ++j) {
    const DpiStage& stage = stages[j];
    Json::Value s(Json::objectValue);
    s["StageActive"] = stage.StageActive;
    s["StageXY"] = stage.StageXY;
    s["StageDPIX"] = stage.StageDPIX;
    s["StageDPIY"] = stage.StageDPIY;
    s["StageColorR"] = stage.StageColorR;
    s["StageColorG"] = stage.StageColorG;
    s["StageColorB"] = stage.StageColorB;
    array.append(s);
  }
  J::ObjectMember(m_root, "DPIStages")["StageDPIs"] = array;
  m_dpiStages.assign(stages.begin(), stages.begin() + static_cast<std::ptrdiff_t>(n));
}

void CMouseProfiledata::SetActiveStage(int stage) {
  J::ObjectMember(m_root, "DPIStages")["StageActive"] = stage;
  m_activeStage = stage;
}

MouseSystemStages CMouseProfiledata::GetMouseSystem() {
  MouseSystemStages m;
  const Json::Value& s = J::Member(m_root, "SystemStages");
  m.DoubleClickTime = Word(s, "DoubleClickTime");
  m.MouseSpeed = Word(s, "MouseSpeed");
  m.PointerPrecision = Word(s, "PointerPrecision");
  m.ScorllPage = Word(s, "ScorllPage");
  m.WheelScorlllinse = Word(s, "WheelScorlllinse");
  // ReportStage comes from a different section, ReportStages.StageActive, than the other fields.
  m.ReportStage = Word(J::Member(m_root, "ReportStages"), "StageActive");
  m_system = m;
  return m;
}

void CMouseProfiledata::SetMouseSystem(const MouseSystemStages& m) {
  Json::Value& s = J::ObjectMember(m_root, "SystemStages");
  s["DoubleClickTime"] = m.DoubleClickTime;
  s["MouseSpeed"] = m.MouseSpeed;
  s["PointerPrecision"] = m.PointerPrecision;
  s["ScorllPage"] = m.ScorllPage;
  s["WheelScorlllinse"] = m.WheelScorlllinse;
  J::ObjectMember(m_root, "ReportStages")["StageActive"] = m.ReportStage;
  m_system = m;
}

std::vector<CorrectEntry> CMouseProfiledata::GetCorrectInfo() {
  std::vector<CorrectEntry> list;
  const Json::Value& array = J::Member(m_root, "CorrectInfo");
  // The list is capped at kMaxListEntries entries, and the kept copy is replaced, not merged.
  const size_t n = std::min(J::ArraySize(array), kMaxListEntries);
  list.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& e = array[static_cast<Json::ArrayIndex>(i)];
    CorrectEntry& c = list[i];
    c.CorrectPixThresh = Byte(e, "CorrectPixThresh");
    c.CorrectMinSq = Byte(e, "CorrectMinSq");
    c.CorrectSelect = Byte(e, "CorrectSelect");
    // A name that is absent or not a string becomes empty. Invalid UTF-8 bytes in it become
    // replacement characters.
    c.CorrectName = J::Text(J::Member(e, "CorrectName")).value_or(std::string());
  }
  m_correctInfo = list;
  return list;
}

}  // namespace profiles

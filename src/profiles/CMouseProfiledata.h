#pragma once
// Mouse profile section: DPI stages, system values, report rate and the
// read-only correction presets.
#include <cstdint>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace profiles {

class CMouseProfiledata : public CBasicProfiledata {
 public:
  static constexpr size_t kMaxStages = 64;

  // Reads `StageDPIs` in order over the kept list: stage j overwrites entry j
  // or is appended; entries beyond the file's count stay. Also takes
  // `DPIStages`.`StageActive` into the kept active stage when present.
  std::vector<DpiStage> GetDpiStages();
  // Writes the list as the whole `StageDPIs` array.
  void SetDpiStages(const std::vector<DpiStage>& stages);
  int GetActiveStage() const { return m_activeStage; }
  void SetActiveStage(int stage);
  // `SystemStages` and `ReportStages`.`StageActive`: zeros when missing.
  MouseSystemStages GetMouseSystem();
  void SetMouseSystem(const MouseSystemStages& system);
  // `CorrectInfo` (read only).
  std::vector<CorrectEntry> GetCorrectInfo();

 private:
  std::vector<DpiStage> m_dpiStages;
  int m_activeStage = 0;
  MouseSystemStages m_system;
  std::vector<CorrectEntry> m_correctInfo;
};

}  // namespace profiles

#pragma once
// Keyboard profile section: system values, screen frame interval and the
// custom colour groups of the per-key lighting mode.
#include <cstdint>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace profiles {

class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  // Bounds of the self-filling colour groups (the group is one byte in the
  // lighting record; a colour frame holds at most 170 keys).
  static constexpr int kMaxCustomGroups = 256;
  static constexpr int kMaxCustomColors = 512;

  // `SystemStages`: zeros when missing.
  KeyboardSystemStages GetSystemStages();
  void SetSystemStages(const KeyboardSystemStages& stages);
  // `FrameIntervalTime`: 0 when missing.
  int32_t GetFrameIntervalTime();
  void SetFrameIntervalTime(int32_t interval);
  // `Default_Main_page`: written, never read back.
  void SetDefaultMainPage(int32_t page);

  // `count` colours of group `group` of `CustomLightMode`.`LightColorInfo`.
  // A missing group, or missing colours, are created as zeros in the section
  // (not saved until Save). Empty for a group or count out of range.
  std::vector<RgbaColor> GetCustomLightColors(int group, int count);
  // Writes the colours as elements 0..n-1 of the group.
  void SetCustomLightColors(const std::vector<RgbaColor>& colors, int group);
  // `CustomLightMode`.`CustomLightModeGroupIndex`: 0 when missing.
  int32_t GetCustomGroupIndex();
  void SetCustomGroupIndex(int32_t index);

 private:
  KeyboardSystemStages m_systemStages;
  std::vector<RgbaColor> m_customColors;
  int32_t m_customGroupIndex = 0;
};

}  // namespace profiles

#pragma once
// Headset profile section: audio settings, equaliser presets and the named
// custom equalisers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace profiles {

class CHs6533Profiledata : public CBasicProfiledata {
 public:
  static constexpr int kBands = 10;
  static constexpr int kCustomEqType = 13;
  static constexpr int kMaxCustomEqs = 256;
  using EqValues = std::array<int32_t, kBands>;

  // `SystemSetStages`: zeros when missing.
  HeadsetSystemSetStages GetSystemSetStages();
  void SetSystemSetStages(const HeadsetSystemSetStages& stages);

  // Preset row of an EQ type: 0 and above 13 use row 1, 1..12 their own row,
  // 13 (the custom setting) none (-1).
  static int PresetRow(int eqType);
  // The ten band values of the type's preset row (missing values created as
  // 0 in the section); empty for type 13, where SetEqValues does nothing.
  std::vector<int32_t> GetEqValues(int eqType);
  void SetEqValues(int eqType, const EqValues& values);
  // The same for custom equaliser `index` of `CustomEQHzValueInfo`.
  std::vector<int32_t> GetCustomEqValues(int index);
  void SetCustomEqValues(int index, const EqValues& values);
  // The bands the user set on the sliders (type 13), kept in `EQHzValueInfo` row 13 so
  // that a restart plays the same sound.
  std::vector<int32_t> GetUserBands();
  void SetUserBands(const EqValues& values);
  // Replaces both custom lists at once, so names and values stay pairs.
  void SetCustomEqs(const std::vector<std::string>& names, const std::vector<EqValues>& values);
  // Rows in `CustomEQHzValueInfo`.
  size_t CustomEqValueCount();
  // `CustomEQNameInfo`[i].`Name`.
  std::vector<std::string> GetCustomEqNames();
  void SetCustomEqNames(const std::vector<std::string>& names);

 private:
  std::vector<int32_t> ReadBands(const char* key, int row);
  void WriteBands(const char* key, int row, const EqValues& values);

  HeadsetSystemSetStages m_systemSetStages;
  std::vector<int32_t> m_eqValues;
};

}  // namespace profiles

#pragma once
// The profile data every device object owns: one profile section (element
// `index` of the file's `Device` array) held as JSON, with typed getters and
// setters for the keys all devices share. Setters change the section only;
// Save writes it into the profile file, keeping the file's other keys.
//
// Reading is defensive: a value of the wrong JSON type reads as missing (on
// Load: as the default profile's value, and the file is corrected), a
// profile file that does not parse is kept beside as "<name>.bad" before the
// defaults replace it, and identifiers read from files name files only inside
// the user device folder.
#include <json/json.h>

#include <string>
#include <vector>

#include "device/LightInfo.h"
#include "profiles/CJsonFile.h"
#include "profiles/ProfileRecords.h"

namespace profiles {

class CBasicProfiledata {
 public:
  // Largest list read from one array (no device has more than 170 slots).
  static constexpr size_t kMaxListEntries = 4096;
  static constexpr int kMaxDeviceIndex = 255;

  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;
  CBasicProfiledata(const CBasicProfiledata&) = delete;
  CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

  // SaveValue(root, profile path).
  virtual bool Save();
  // Reads the file at `path`, sets element `index` of its `Device` array to
  // `value` and writes the whole document back. Refuses the default file.
  virtual bool SaveValue(const Json::Value& value, const std::string& path);
  // SaveValue(other, path).
  virtual bool SaveOther(const std::string& path);
  // Writes `value` as the whole file. Refuses the default file.
  virtual bool WriteValue(const Json::Value& value, const std::string& path);

  void SetProfilePath(const std::string& path);  // ignored when empty
  std::string GetProfilePath() const { return m_profilePath; }
  void SetDefaultPath(const std::string& path);  // ignored when empty
  std::string GetDefaultPath() const { return m_defaultPath; }
  void SetLightConfigPath(const std::string& path) { m_lightConfigPath = path; }
  std::string GetLightConfigPath() const { return m_lightConfigPath; }
  void SetDeviceIndex(int index);  // ignored outside 0..kMaxDeviceIndex
  int GetDeviceIndex() const { return m_deviceIndex; }

  // Makes element `index` of the file's `Device` array the profile section.
  // When it is missing (or not an object), the default file's element is
  // taken and written into the file, whose other top-level keys stay; a
  // file that does not parse is first kept as "<name>.bad". Loading the
  // default file itself never writes. Values of another JSON type than the
  // default's (text where a number belongs) are replaced by the default's
  // and the file is written back, its old text kept as ".bad". Returns a
  // copy of the section.
  Json::Value Load(const std::string& path);
  // The same for the secondary section `other`.
  Json::Value LoadOther(const std::string& path);

  // Direct access to the sections (reset to defaults, fuzzing, tests).
  const Json::Value& Section() const { return m_root; }
  void SetSection(const Json::Value& section) { m_root = section; }
  const Json::Value& OtherSection() const { return m_other; }

  // `LightInfo`: when the section lacks it, the cached record is returned unchanged.
  device::LightInfo GetLightInfo();
  void SetLightInfo(const device::LightInfo& info);
  // `AudioLightInfo`: zeros when missing; a present one always reads with
  // `ColorTypeFlags` set.
  device::AudioLightInfo GetAudioLightInfo();
  void SetAudioLightInfo(const device::AudioLightInfo& info);
  // `LightList` (read only): sized to the array; null elements have valid = 0.
  std::vector<LightListEntry> GetLightList();
  // `KeyList`: position i is element i. SetKeyList rewrites only `Assignment`.
  std::vector<KeyAssignment> GetKeyList();
  void SetKeyList(const std::vector<KeyAssignment>& list);
  std::vector<KeyAssignment> GetOtherKeyList();
  void SetOtherKeyList(const std::vector<KeyAssignment>& list);
  // Reads the custom light list document ("tavir_light.config") and keeps it.
  Json::Value LoadLightConfig(const std::string& path);
  // Steps of the custom effect chosen by the cached `SelectItem`; the ".light"
  // file is looked up in the folder of the light-config path.
  std::vector<LedEffectStep> GetCustomEffect();

  // Cached copies (what the last getter or setter left).
  const device::LightInfo& CachedLightInfo() const { return m_lightInfo; }
  const device::AudioLightInfo& CachedAudioLightInfo() const { return m_audioLightInfo; }

  // The `KeyList` of a profile section (also for files of other profiles).
  static std::vector<KeyAssignment> ReadKeyList(const Json::Value& section);
  static void WriteKeyList(Json::Value& section, const std::vector<KeyAssignment>& list);

 protected:
  Json::Value LoadInto(const std::string& path, Json::Value& section);
  bool IsDefaultPath(const std::string& path) const;
  // A profile document as last saved by this program, else as the file holds it.
  Json::Value ReadOwnDocument(const std::string& path) const;

  std::string m_profilePath;
  std::string m_defaultPath;
  device::LightInfo m_lightInfo;
  device::AudioLightInfo m_audioLightInfo;
  std::vector<LightListEntry> m_lightList;
  Json::Value m_root;
  CJsonFile m_jsonFile;
  Json::Value m_other;
  std::string m_lightConfigPath;
  std::vector<LedEffectStep> m_customEffect;
  Json::Value m_lightConfig;
  std::vector<KeyAssignment> m_keyList;
  std::vector<KeyAssignment> m_otherKeyList;
  int m_deviceIndex = 0;
};

}  // namespace profiles

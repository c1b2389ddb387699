/*
 * Holds one device's section of JSON profile documents: the element m_deviceIndex of their
 * "Device" array. Load and LoadOther read that section into m_root or m_other. For a user profile,
 * a missing or misshapen section is taken from the default file and written back, with the old
 * file kept aside. Save and SaveOther merge a section into the latest document through
 * DocumentSaver, and Save, SaveOther and WriteValue all refuse the default path. Getters decode
 * m_root members into device structures and cache them; setters write into m_root only, so changes
 * reach disk at the next Save. GetCustomEffect uses m_lightConfig from LoadLightConfig and
 * SelectItem from the cached light info.
 */
#include "profiles/CBasicProfiledata.h"

#include <algorithm>
#include <filesystem>

#include "profiles/DocumentSaver.h"
#include "profiles/JsonAccess.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfilesLog.h"

namespace profiles {

namespace {

using J = JsonAccess;

// Only the low eight bits are kept: 300 becomes 44.
uint8_t Byte(const Json::Value& object, const char* key) { return static_cast<uint8_t>(J::IntegerOr0(object, key)); }
uint8_t FlagByte(const Json::Value& object, const char* key) { return J::FlagOrFalse(object, key) ? 1 : 0; }

// Empty paths never match. equivalent() compares files on disk, and any error gives false, so a
// path that does not exist matches only by identical text.
bool SamePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), ec) && !ec;
}

// The `Device` array of a document made ready to take element `index`. A
// `Device` value of another type is replaced; `hadWrongShape` tells the
// caller that something is about to be overwritten.
Json::Value& DeviceArray(Json::Value& document, bool* hadWrongShape) {
  // The wrong shape is flagged before ArrayMember replaces the value.
  const Json::Value& existing = J::Member(document, "Device");
  if (!existing.isNull() && !existing.isArray()) *hadWrongShape = true;
  return J::ArrayMember(document, "Device");
}

}  // namespace

void CBasicProfiledata::SetProfilePath(const std::string& path) {
  // An empty path is ignored and the previous one stays.
  if (!path.empty()) m_profilePath = path;
}

void CBasicProfiledata::SetDefaultPath(const std::string& path) {
  if (!path.empty()) m_defaultPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
  // An index outside 0..kMaxDeviceIndex is ignored.
  if (index >= 0 && index <= kMaxDeviceIndex) m_deviceIndex = index;
}

bool CBasicProfiledata::IsDefaultPath(const std::string& path) const { return SamePath(path, m_defaultPath); }

Json::Value CBasicProfiledata::Load(const std::string& path) { return LoadInto(path, m_root); }

Json::Value CBasicProfiledata::LoadOther(const std::string& path) { return LoadInto(path, m_other); }

Json::Value CBasicProfiledata::LoadInto(const std::string& path, Json::Value& section) {
  const size_t index = static_cast<size_t>(m_deviceIndex);
  if (IsDefaultPath(path)) {
    // Shipped data: read only, never kept aside or completed.
    const Json::Value element = J::Element(J::Member(m_jsonFile.ReadJson(path), "Device"), index);
    section = element.isObject() ? element : Json::Value();
    return section;
  }

  Json::Value document = ReadOwnDocument(path);
  bool wrongShape = false;
  // A document that parses but is not an object, such as a top-level array, is replaced by an
  // empty object and flagged, so the file is kept aside before it is overwritten.
  if (!document.isNull() && !document.isObject()) {
    wrongShape = true;
    document = Json::Value(Json::objectValue);
  }
  const Json::Value& element = J::Element(J::Member(document, "Device"), index);
  // The file is rewritten here only when at least one value was replaced.
  if (element.isObject() && !wrongShape) {
    section = element;
    // A value of the wrong type (text where a number belongs) reads as the
    // default's value, and the file is written back corrected; what it held
    // is kept beside as ".bad".
    const Json::Value defaults = m_jsonFile.ReadJson(m_defaultPath);
    if (J::ReplaceWrongTypes(section, J::Element(J::Member(defaults, "Device"), index)) > 0) {
      CJsonFile::KeepAside(path, true);
      J::ArrayElement(J::ArrayMember(document, "Device"), index) = section;
      if (!DocumentSaver::Instance().Save(path, document))
        qCWarning(lcProfiles) << "could not correct profile" << QString::fromStdString(path);
    }
    return section;
  }
  // A section that is present but not an object counts as a wrong shape; a merely absent one does
  // not.
  if (!element.isNull()) wrongShape = true;

  const Json::Value defaults = m_jsonFile.ReadJson(m_defaultPath);
  const Json::Value& defaultElement = J::Element(J::Member(defaults, "Device"), index);
  // The section comes from the default's matching element, or is null when the default has none.
  section = defaultElement.isObject() ? defaultElement : Json::Value();

  J::AsObject(document);
  J::ArrayElement(DeviceArray(document, &wrongShape), index) = section;
  if (wrongShape) {
    // The file parsed but held something else where the section belongs.
    CJsonFile::KeepAside(path, true);
  }
  // The document is saved even without a wrong shape, so a file that lacked the section is
  // completed.
  if (!DocumentSaver::Instance().Save(path, document)) {
    qCWarning(lcProfiles) << "could not complete profile" << QString::fromStdString(path);
  }
  return section;
}

bool CBasicProfiledata::Save() { return SaveValue(m_root, m_profilePath); }

bool CBasicProfiledata::SaveOther(const std::string& path) { return SaveValue(m_other, path); }

bool CBasicProfiledata::SaveValue(const Json::Value& value, const std::string& path) {
  // Refused paths return false without reading or writing anything.
  if (path.empty() || IsDefaultPath(path)) return false;
  Json::Value document = ReadOwnDocument(path);
  bool wrongShape = false;
  if (!document.isNull() && !document.isObject()) {
    wrongShape = true;
    document = Json::Value(Json::objectValue);
  }
  J::AsObject(document);
  // Only this device's element is replaced; other devices' sections stay as in the latest
  // document.
  J::ArrayElement(DeviceArray(document, &wrongShape), static_cast<size_t>(m_deviceIndex)) = value;
  if (wrongShape) CJsonFile::KeepAside(path, true);
  return DocumentSaver::Instance().Save(path, std::move(document));
}

Json::Value CBasicProfiledata::ReadOwnDocument(const std::string& path) const {
  // What was last saved wins over the file, which may not have been written yet.
  if (std::optional<Json::Value> latest = DocumentSaver::Instance().Latest(path)) return std::move(*latest);
  return m_jsonFile.ReadJsonKeepingBad(path);
}

bool CBasicProfiledata::WriteValue(const Json::Value& value, const std::string& path) {
  if (path.empty() || IsDefaultPath(path)) return false;
  // Writes the value as the whole file, without DocumentSaver, and succeeds only when WriteJson
  // returns 0.
  return m_jsonFile.WriteJson(path, value) == 0;
}

device::LightInfo CBasicProfiledata::GetLightInfo() {
  const Json::Value& li = J::Member(m_root, "LightInfo");
  // Without a LightInfo object, the last cached value (default or last set) is returned instead of
  // zeros.
  if (!li.isObject()) return m_lightInfo;
  device::LightInfo info;
  info.SelectItem = Byte(li, "SelectItem");
  info.Light = Byte(li, "Light");
  info.Speed = Byte(li, "Speed");
  info.Fx = Byte(li, "Fx");
  info.MultiColor = FlagByte(li, "MultiColor");
  info.Red = Byte(li, "Red");
  info.Green = Byte(li, "Green");
  info.Blue = Byte(li, "Blue");
  info.ZZCCLedMode = Byte(li, "ZZCCLedMode");
  info.CustomGroup = Byte(li, "CustomGroup");
  info.OldLedmode = Byte(li, "OldLedmode");
  m_lightInfo = info;
  return info;
}

void CBasicProfiledata::SetLightInfo(const device::LightInfo& info) {
  Json::Value& li = J::ObjectMember(m_root, "LightInfo");
  li["SelectItem"] = info.SelectItem;
  li["Light"] = info.Light;
  li["Speed"] = info.Speed;
  li["Fx"] = info.Fx;
  li["MultiColor"] = info.MultiColor;
  li["Red"] = info.Red;
  li["Green"] = info.Green;
  li["Blue"] = info.Blue;
  li["ZZCCLedMode"] = info.ZZCCLedMode;
  li["CustomGroup"] = info.CustomGroup;
  li["OldLedmode"] = info.OldLedmode;
  m_lightInfo = info;
  // RunState is cleared in the cache only; it is never stored in the document.
  std::fill(std::begin(m_lightInfo.RunState), std::end(m_lightInfo.RunState), 0);
}

namespace {
// Indexed by byte number, in the order SetAudioByte and GetAudioByte use.
constexpr const char* kAudioKeys[kAudioLightBytes] = {"AudioMode", "BkColorR",    "BkColorG",
                                                      "BkColorB",  "FgColorR",    "FgColorG",
                                                      "FgColorB",  "7ColorFlags", "ColorTypeFlags"};
}

device::AudioLightInfo CBasicProfiledata::GetAudioLightInfo() {
  device::AudioLightInfo info;
  const Json::Value& ali = J::Member(m_root, "AudioLightInfo");
  if (ali.isObject()) {
    // Plain bytes run up to, but not including, k7ColorFlags; 7ColorFlags is read as a flag, and
    // ColorTypeFlags is never read. Without the object, info keeps its defaults.
    for (int b = kAudioMode; b < k7ColorFlags; ++b) SetAudioByte(info, b, Byte(ali, kAudioKeys[b]));
    SetAudioByte(info, k7ColorFlags, FlagByte(ali, "7ColorFlags"));
    // The editor starts on the foreground colour whatever the file says.
    SetAudioByte(info, kColorTypeFlags, 1);
  }
  m_audioLightInfo = info;
  return info;
}

void CBasicProfiledata::SetAudioLightInfo(const device::AudioLightInfo& info) {
  Json::Value& ali = J::ObjectMember(m_root, "AudioLightInfo");
  // All kAudioLightBytes bytes are written, including ColorTypeFlags.
  for (int b = 0; b < kAudioLightBytes; ++b) ali[kAudioKeys[b]] = GetAudioByte(info, b);
  m_audioLightInfo = info;
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
  std::vector<LightListEntry> list;
  const Json::Value& array = J::Member(m_root, "LightList");
  // Entries beyond kMaxListEntries are ignored.
  const size_t n = std::min(J::ArraySize(array), kMaxListEntries);
  list.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& e = array[static_cast<Json::ArrayIndex>(i)];
    // A skipped slot keeps the default-constructed entry, with valid left as constructed.
    if (!e.isObject()) continue;  // null (or wrong type): an unused slot
    LightListEntry& entry = list[i];
    entry.LEDREGMode = Byte(e, "LEDREGMode");
    entry.LEDBrightness = Byte(e, "LEDBrightness");
    entry.LEDSpeed = Byte(e, "LEDSpeed");
    entry.LEDDirection = FlagByte(e, "LEDDirection");
    entry.LEDMultiColor = FlagByte(e, "LEDMultiColor");
    entry.red = Byte(e, "red");
    entry.green = Byte(e, "green");
    entry.blue = Byte(e, "blue");
    entry.valid = 1;
  }
  m_lightList = list;
  return list;
}

std::vector<KeyAssignment> CBasicProfiledata::ReadKeyList(const Json::Value& section) {
  std::vector<KeyAssignment> list;
  const Json::Value& array = J::Member(section, "KeyList");
  const size_t n = std::min(J::ArraySize(array), kMaxListEntries);
  list.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& e = array[static_cast<Json::ArrayIndex>(i)];
    KeyAssignment& a = list[i];
    // Both positions are the entry's index in the array.
    a.position = static_cast<uint16_t>(i);
    a.defaultPosition = static_cast<uint16_t>(i);
    const auto def = J::Integer(J::Member(e, "DefaultAssignment"));
    const auto cur = J::Integer(J::Member(e, "Assignment"));
    // A missing or non-integer default becomes packed code 0.
    a.SetDefault(KeyCode::FromPacked(static_cast<uint32_t>(def.value_or(0))));
    // A damaged current assignment falls back to the key's own function
    // rather than switching the key off.
    a.SetCurrent(cur ? KeyCode::FromPacked(static_cast<uint32_t>(*cur)) : a.Default());
  }
  return list;
}

void CBasicProfiledata::WriteKeyList(Json::Value& section, const std::vector<KeyAssignment>& list) {
  Json::Value& array = J::ArrayMember(section, "KeyList");
  // Only Assignment is written. DefaultAssignment and any array entries beyond the list stay as
  // they were.
  const size_t n = std::min(list.size(), kMaxListEntries);
  for (size_t i = 0; i < n; ++i) {
    Json::Value& e = J::AsObject(J::ArrayElement(array, i));
    e["Assignment"] = list[i].Current().Packed();
  }
}

std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() {
  m_keyList = ReadKeyList(m_root);
  return m_keyList;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignment>& list) {
  WriteKeyList(m_root, list);
  m_keyList = list;
}

std::vector<KeyAssignment> CBasicProfiledata::GetOtherKeyList() {
  m_otherKeyList = ReadKeyList(m_other);
  return m_otherKeyList;
}

void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignment>& list) {
  WriteKeyList(m_other, list);
  m_otherKeyList = list;
}

Json::Value CBasicProfiledata::LoadLightConfig(const std::string& path) {
  // Read only: the program never writes this file, so it is never kept aside.
  m_lightConfig = m_jsonFile.ReadJson(path);
  return m_lightConfig;
}

std::vector<LedEffectStep> CBasicProfiledata::GetCustomEffect() {
  m_customEffect.clear();
  // Without a loaded light config, the result is empty.
  if (m_lightConfig.isNull()) return m_customEffect;
  const Json::Value& lists = J::Member(m_lightConfig, "LightInfo");
  // The LightInfo array is indexed by device, then by the SelectItem of the cached light info.
  const Json::Value& entry = J::Element(J::Element(lists, static_cast<size_t>(m_deviceIndex)), m_lightInfo.SelectItem);
  const auto guid = J::Text(J::Member(entry, "Guid"));
  if (!guid) return m_customEffect;
  // The folder comes from m_lightConfigPath; "." is used when it has no parent.
  const std::string folder = std::filesystem::path(m_lightConfigPath).parent_path().string();
  // A Guid names a file only inside the user device folder.
  const std::string file = ProfileFolders::FileInFolder(folder.empty() ? "." : folder, *guid, ".light");
  // FileInFolder returns an empty string when it refuses the identifier.
  if (file.empty()) {
    qCWarning(lcProfiles) << "custom effect identifier refused:" << QString::fromStdString(*guid);
    return m_customEffect;
  }
  const Json::Value effect = m_jsonFile.ReadJson(file);
  const Json::Value& steps = J::Member(effect, "LEDEffectList");
  // Steps beyond kMaxListEntries are ignored.
  const size_t n = std::min(J::ArraySize(steps), kMaxListEntries);
  m_customEffect.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Json::Value& s = steps[static_cast<Json::ArrayIndex>(i)];
    LedEffectStep& step = m_customEffect[i];
    step.LEDREGMode = Byte(s, "LEDREGMode");
    step.LEDDirection = Byte(s, "LEDDirection");
    step.LEDBrightness = Byte(s, "LEDBrightness");
    step.LEDSpeed = Byte(s, "LEDSpeed");
    step.LEDMultiColor = Byte(s, "LEDMultiColor");
    step.red = Byte(s, "red");
    step.green = Byte(s, "green");
    step.blue = Byte(s, "blue");
    step.Time = static_cast<uint32_t>(J::IntegerOr0(s, "Time"));
    step.Cyle = static_cast<uint32_t>(J::IntegerOr0(s, "Cyle"));
  }
  return m_customEffect;
}

}  // namespace profiles

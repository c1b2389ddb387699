#pragma once
// The lighting name tables of one light-type index (the device's kind
// number): effect names, visibility and device effect codes from
// "default_light.json", area names from the same file, and the names of the
// user's custom effects from the custom light list.
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace profiles {

struct LightNameTable {
  static constexpr size_t kMaxEntries = 256;

  std::vector<std::string> names;  // `LightName`, language text keys
  std::vector<bool> visible;       // `visible`
  std::vector<uint8_t> codes;      // `value`: the effect code table
  std::vector<std::string> areaNames;
  // Whether the document has the effect list and the area list for the type at all.
  bool hasNames = false;
  bool hasAreaNames = false;

  // Reads the file at `path`; empty lists when it or the row is missing.
  static LightNameTable Load(const std::string& path, int lightType);
  static LightNameTable FromDocument(const Json::Value& document, int lightType);
  // `LightInfo`[lightType][i].`LightName` of a custom light list document.
  static std::vector<std::string> CustomLightNames(const Json::Value& lightConfig, int lightType);
};

}  // namespace profiles

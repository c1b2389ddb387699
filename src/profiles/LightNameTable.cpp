/*
 * Reads light-name tables out of a JSON document. Row picks the array at one light-type index
 * under a top-level key, and Names takes each element's LightName. FromDocument adds visibility
 * and effect codes to the effect row and reads names alone from the area row. Missing or
 * wrong-typed values read as empty text, false and 0.
 */
#include "profiles/LightNameTable.h"

#include <algorithm>

#include "profiles/CJsonFile.h"
#include "profiles/JsonAccess.h"

namespace profiles {

namespace {
using J = JsonAccess;

const Json::Value& Row(const Json::Value& document, const char* key, int lightType) {
  // A negative light type becomes SIZE_MAX, an index Element never finds, so the row reads as null
  // and every list stays empty.
  return J::Element(J::Member(document, key), lightType < 0 ? SIZE_MAX : static_cast<size_t>(lightType));
}

std::vector<std::string> Names(const Json::Value& row) {
  std::vector<std::string> names;
  const size_t n = std::min(J::ArraySize(row), LightNameTable::kMaxEntries);
  for (size_t i = 0; i < n; ++i) {
    names.push_back(J::Text(J::Member(row[static_cast<Json::ArrayIndex>(i)], "LightName")).value_or(std::string()));
  }
  return names;
}
}  // namespace

LightNameTable LightNameTable::Load(const std::string& path, int lightType) {
  return FromDocument(CJsonFile().ReadJson(path), lightType);
}

LightNameTable LightNameTable::FromDocument(const Json::Value& document, int lightType) {
  LightNameTable table;
  const Json::Value& row = Row(document, "DefaultLightName", lightType);
  table.hasNames = row.isArray();
  table.names = Names(row);
  for (size_t i = 0; i < table.names.size(); ++i) {
    const Json::Value& e = row[static_cast<Json::ArrayIndex>(i)];
    table.visible.push_back(J::FlagOrFalse(e, "visible"));
    table.codes.push_back(static_cast<uint8_t>(J::IntegerOr0(e, "value")));
  }
  const Json::Value& areas = Row(document, "AreaLightName", lightType);
  table.hasAreaNames = areas.isArray();
  table.areaNames = Names(areas);
  return table;
}

std::vector<std::string> LightNameTable::CustomLightNames(const Json::Value& lightConfig, int lightType) {
  return Names(Row(lightConfig, "LightInfo", lightType));
}

}  // namespace profiles

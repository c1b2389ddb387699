/*
 * Reads the shipped lighting document and takes the name table for one device kind. On success it
 * replaces names, visibility flags and codes together; when the kind has no names, all three keep
 * their old contents.
 */
#include "devices/ShippedEffects.h"

#include "profiles/CJsonFile.h"
#include "profiles/LightNameTable.h"
#include "profiles/ProfileFolders.h"

namespace devices {

bool ShippedEffects::Load(int kindNumber) {
  profiles::CJsonFile json;
  const Json::Value lights = json.ReadJson(profiles::ProfileFolders::DefaultLightPath());
  const profiles::LightNameTable table = profiles::LightNameTable::FromDocument(lights, kindNumber);
  if (!table.hasNames) return false;
  names.clear();
  for (const auto& name : table.names) names << QString::fromStdString(name);
  visible = table.visible;
  codes.assign(table.codes.begin(), table.codes.end());
  return true;
}

}  // namespace devices

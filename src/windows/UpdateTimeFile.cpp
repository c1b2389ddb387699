/*
 * Reads the date of the last firmware check from a JSON file through profiles::CJsonFile, or
 * records today's date when no usable one is stored.
 */
#include "windows/UpdateTimeFile.h"

#include "profiles/CJsonFile.h"

namespace windows {

QString UpdateTimeFile::DateText(const QDate& date) {
  return QString("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString UpdateTimeFile::ReadOrCreate(const std::string& path, const QDate& today) {
  profiles::CJsonFile file;
  Json::Value root = file.ReadJsonKeepingBad(path);
  if (root.isObject()) {
    const Json::Value& last = root["updatelasttime"];
    if (last.isObject() && last["value"].isString() && !last["value"].asString().empty())
      return QString::fromStdString(last["value"].asString());
  }
  // A root that is not an object, such as an array, is replaced and its content dropped. An
  // existing object keeps its other keys.
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  const QString text = DateText(today);
  root["updatelasttime"] = Json::Value(Json::objectValue);
  root["updatelasttime"]["value"] = text.toStdString();
  file.WriteJson(path, root);
  return text;
}

}  // namespace windows

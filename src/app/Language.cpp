#include "app/Language.h"

#include <json/value.h>

#include <QSettings>

#include "app/Debug.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "profiles/CJsonFile.h"

namespace app {

namespace {
QSettings& Store() {
  static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, platform::kProductName);
  return settings;
}
}  // namespace

std::vector<LanguageEntry> Language::LoadList(const QString& path) {
  std::vector<LanguageEntry> out;
  // A shipped file: read through the common reader's limits, never moved aside.
  const Json::Value root = profiles::CJsonFile().ReadJson(path.toStdString());
  if (!root.isObject()) return out;
  const Json::Value& list = root["Language"];
  if (!list.isArray()) return out;
  for (const Json::Value& e : list) {
    if (!e.isObject()) continue;
    LanguageEntry entry;
    if (e["Language_name"].isString()) entry.name = QString::fromStdString(e["Language_name"].asString());
    if (e["Language_file"].isString()) entry.file = QString::fromStdString(e["Language_file"].asString());
    if (e["Language_ID"].isInt()) entry.id = e["Language_ID"].asInt();
    // What the settings window's combo shows; the name when the entry has none.
    entry.text = e["Language_text"].isString() ? QString::fromStdString(e["Language_text"].asString()) : entry.name;
    out.push_back(entry);
  }
  return out;
}

QString Language::DefaultListPath() {
  return QString::fromStdString(platform::Folders::DefaultDataFolder()) + "Language.config";
}

bool Language::HasStoredId(int* id) {
  const QVariant v = Store().value("LANGUAGE");
  bool ok = false;
  const int value = v.toInt(&ok);
  if (!v.isValid() || !ok) return false;
  *id = value;
  return true;
}

int Language::ReadIndex(const std::vector<LanguageEntry>& list) {
  int id = 0;
  if (!HasStoredId(&id)) return 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return static_cast<int>(i);
  return 0;
}

void Language::StoreId(int id) {
  Store().setValue("LANGUAGE", id);
  Store().sync();
  if (Store().status() == QSettings::NoError) qCDebug(lcApp) << "写成功！";
}

}  // namespace app

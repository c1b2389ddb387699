/*
 * Reads the language list from a JSON "Language.config" and keeps the user's chosen language id in
 * per-user native settings. ReadIndex turns the stored id into a position in a list that LoadList
 * returned, and StoreId writes a new choice back.
 */
#include "app/Language.h"

#include <json/json.h>

#include <QFile>
#include <QSettings>
#include <memory>

#include "app/Debug.h"
#include "platform/Folders.h"
#include "platform/Product.h"

namespace app {

namespace {
// One settings object, created on first use and shared by every call.
QSettings& Store() {
  static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, platform::kProductName);
  return settings;
}
}  // namespace

std::vector<LanguageEntry> Language::LoadList(const QString& path) {
  std::vector<LanguageEntry> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QByteArray text = file.readAll();
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  // A missing file, a parse error or a non-object root all yield an empty list; comments in the
  // file are allowed.
  if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors) || !root.isObject())
    return out;
  const Json::Value& list = root["Language"];
  if (!list.isArray()) return out;
  for (const Json::Value& e : list) {
    // Non-object elements are skipped; missing or mistyped fields keep the LanguageEntry defaults.
    if (!e.isObject()) continue;
    LanguageEntry entry;
    if (e["Language_name"].isString()) entry.name = QString::fromStdString(e["Language_name"].asString());
    if (e["Language_file"].isString()) entry.file = QString::fromStdString(e["Language_file"].asString());
    if (e["Language_ID"].isIntegral()) entry.id = e["Language_ID"].asInt();
    if (e["Language_text"].isString()) entry.text = QString::fromStdString(e["Language_text"].asString());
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
  // A missing key or a value not convertible to int leaves *id untouched.
  if (!v.isValid() || !ok) return false;
  *id = value;
  return true;
}

int Language::ReadIndex(const std::vector<LanguageEntry>& list) {
  int id = 0;
  if (!HasStoredId(&id)) return 0;
  // The first entry carrying the id wins.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return static_cast<int>(i);
  return 0;
}

void Language::StoreId(int id) {
  Store().setValue("LANGUAGE", id);
  Store().sync();
  // Writes to disk immediately; a debug line is logged only when the store reports no error.
  if (Store().status() == QSettings::NoError) qCDebug(lcApp) << "写成功！";
}

}  // namespace app

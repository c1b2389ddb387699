/*
 * Reads and writes the skin choice in an INI file in the data folder and limits which pictures may
 * be loaded. A relative picture name is accepted only when ui::SkinPicture::ResolveInSkin finds it
 * in the skin folder. An absolute path is accepted only when it equals the one path last
 * registered by AllowCustomPicture. That path is held in a function-local static shared by the
 * whole process, so AllowCustomPicture must run before LoadPicture is asked for that custom file.
 */
#include "windows/SkinSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "ui/SkinPicture.h"

namespace windows {

namespace {
// Holds a single absolute path, and each AllowCustomPicture call replaces it, so only the latest
// chosen file is accepted.
QString& AllowedCustom() {
  static QString path;
  return path;
}
}  // namespace

ObserverImpl<SkinChangedParam>& SkinSettings::Observer() {
  static ObserverImpl<SkinChangedParam> observer;
  return observer;
}

QString SkinSettings::ReadStoredPicture(const QString& dataFolder) {
  QSettings ini(QDir(dataFolder).filePath(kFileName), QSettings::IniFormat);
  // An unreadable or malformed file gives an empty result rather than a partial read.
  if (ini.status() != QSettings::NoError) return {};
  const QString flags = ini.value("SKINIMAGE/FLAGS").toString().trimmed();
  const QString image = ini.value("SKINIMAGE/IMAGE").toString().trimmed();
  if (flags != QLatin1String("1") || ui::SkinPicture::ResolveInSkin(image).isEmpty()) return {};
  return image;
}

bool SkinSettings::Write(const QString& dataFolder, bool preset, const QString& picture) {
  QSettings ini(QDir(dataFolder).filePath(kFileName), QSettings::IniFormat);
  ini.setValue("SKINIMAGE/FLAGS", preset ? "1" : "0");
  ini.setValue("SKINIMAGE/IMAGE", picture);
  ini.sync();
  return ini.status() == QSettings::NoError;
}

void SkinSettings::AllowCustomPicture(const QString& path) { AllowedCustom() = QFileInfo(path).absoluteFilePath(); }

bool SkinSettings::LoadPicture(const QString& picture, QPixmap* out, QString* why) {
  QString path;
  if (QDir::isAbsolutePath(picture)) {
    // The registered file must also exist as a regular file at load time, not only when it was
    // chosen.
    if (picture.isEmpty() || QFileInfo(picture).absoluteFilePath() != AllowedCustom() || !QFileInfo(picture).isFile()) {
      if (why) *why = QString("%1 was not chosen by the user").arg(picture);
      return false;
    }
    path = picture;
  } else {
    path = ui::SkinPicture::ResolveInSkin(picture);
    if (path.isEmpty()) {
      if (why) *why = QString("%1 is not a picture of the skin").arg(picture);
      return false;
    }
  }
  return ui::SkinPicture::Load(path, out, why);
}

}  // namespace windows

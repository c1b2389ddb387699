#pragma once
// The skin choice and its file: "main.ini" in the data folder, section
// SKINIMAGE, FLAGS "1" for a chosen preset and "0" for the default picture,
// IMAGE the picture's skin-relative name. Colours and custom pictures are
// not stored.
#include <QPixmap>
#include <QString>

#include "windows/ObserverImpl.h"
#include "windows/SkinChangedParam.h"

namespace windows {

class SkinSettings {
 public:
  static constexpr const char kFileName[] = "main.ini";
  static constexpr const char kDefaultPicture[] = "common/background.png";

  // The one skin publisher of the process.
  static ObserverImpl<SkinChangedParam>& Observer();

  // The stored picture when FLAGS is "1" and IMAGE names a picture in the
  // skin folder; empty otherwise (missing, broken or hostile file).
  static QString ReadStoredPicture(const QString& dataFolder);
  static bool Write(const QString& dataFolder, bool preset, const QString& picture);

  // Custom pictures: only a file the user chose in this run is accepted as
  // an absolute path.
  static void AllowCustomPicture(const QString& path);
  // The pixmap of a published picture: a skin-relative name inside the skin
  // folder or the allowed custom file; false with a reason otherwise.
  static bool LoadPicture(const QString& picture, QPixmap* out, QString* why = nullptr);
};

}  // namespace windows

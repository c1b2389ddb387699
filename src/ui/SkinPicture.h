#pragma once
// Pictures named by layouts and settings files. A name is only taken when it
// is a regular file inside the skin folder, so a layout or a settings file
// cannot make the program read elsewhere; pictures are loaded with a size cap.
#include <QPixmap>
#include <QString>

namespace ui {

class SkinPicture {
 public:
  static constexpr int kMaxSide = 8192;

  // The absolute path of a skin-relative name (backslashes allowed), or empty
  // when it is absolute, holds a colon, leaves the skin folder or is not a
  // regular file.
  static QString ResolveInSkin(const QString& relative);
  // Loads a picture file; false with a reason when it is not a picture or a
  // side exceeds kMaxSide (checked before decoding).
  static bool Load(const QString& path, QPixmap* out, QString* why = nullptr);
  // ResolveInSkin then Load; a null pixmap when either refuses.
  static QPixmap FromSkin(const QString& relative);
};

}  // namespace ui

/*
 * Turns skin-relative picture names into canonical paths inside the skin folder and decodes them
 * with a side limit. FromSkin chains the two steps and yields a null pixmap when either refuses.
 */
#include "ui/SkinPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "ui/ResourceManager.h"

namespace ui {

QString SkinPicture::ResolveInSkin(const QString& relative) {
  QString rel = relative.trimmed();
  rel.replace('\\', '/');
  // A colon rejects drive letters and Qt resource paths before any file is touched.
  if (rel.isEmpty() || rel.contains(':') || QDir::isAbsolutePath(rel)) return {};
  const QString skin = ResourceManager::Instance().GetResourcePath();
  if (skin.isEmpty()) return {};
  const QString root = QFileInfo(skin).canonicalFilePath();
  const QFileInfo info(QDir(skin).filePath(rel));
  if (root.isEmpty() || !info.exists()) return {};
  const QString path = info.canonicalFilePath();
  // Symbolic links are followed: what counts is where the file really is.
  if (!path.startsWith(root + '/') || !QFileInfo(path).isFile()) return {};
  return path;
}

bool SkinPicture::Load(const QString& path, QPixmap* out, QString* why) {
  QImageReader reader(path);
  if (!reader.canRead()) {
    if (why) *why = QString("%1 is not a picture").arg(path);
    return false;
  }
  const QSize size = reader.size();
  if (size.width() > kMaxSide || size.height() > kMaxSide) {
    if (why) *why = QString("%1 is larger than %2 x %2").arg(path).arg(kMaxSide);
    return false;
  }
  QImage image;
  // Checked again after decoding, since a reader that cannot report its size beforehand gives an
  // invalid size that passes the first test.
  if (!reader.read(&image) || image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) {
    if (why) *why = QString("%1: %2").arg(path, reader.errorString());
    return false;
  }
  *out = QPixmap::fromImage(image);
  return true;
}

QPixmap SkinPicture::FromSkin(const QString& relative) {
  QPixmap pixmap;
  const QString path = ResolveInSkin(relative);
  // A failed Load leaves the pixmap null.
  if (!path.isEmpty()) Load(path, &pixmap);
  return pixmap;
}

}  // namespace ui

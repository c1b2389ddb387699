#pragma once
// The four gun files "ShootData_<g>.Shoot" of the mouse's data folder and
// their shipped defaults. A gun file is only ever replaced whole and through
// a temporary file, after what replaces it has been read as a valid pattern.
#include <QString>

#include "devices/RecoilImage.h"
#include "devices/RecoilPattern.h"

namespace devices {

class RecoilFiles {
 public:
  enum class Result { Done, NotParsed, WriteFailed, BadGun };

  RecoilFiles() = default;
  RecoilFiles(QString dataFolder, QString defaultFolder);

  static QString FileName(int gun);
  QString Path(int gun) const;
  QString DefaultPath(int gun) const;
  bool IsSet() const { return !m_data.isEmpty(); }

  // The default pattern of a gun: the shipped file, or neutral bullets when it is missing or unusable.
  RecoilPattern Default(int gun) const;
  // The gun's pattern. A missing or unreadable file is first put back from the
  // default (an unreadable one is kept aside as ".bad").
  RecoilPattern Load(int gun) const;
  // Loads every gun once (restoring what needs it); returns how many were restored.
  int EnsureFiles() const;
  Result Save(int gun, const RecoilPattern& pattern) const;
  // The chosen file replaces the gun's file when it reads as a pattern; otherwise nothing changes.
  Result Import(int gun, const QString& path) const;
  // The gun's file as it is, written to `path`.
  Result Export(int gun, const QString& path) const;
  // The default file replaces the gun's file.
  Result Reset(int gun) const;
  RecoilImage::Guns LoadAll() const;

 private:
  static bool IsGun(int gun) { return gun >= 0 && gun < RecoilImage::kGuns; }
  RecoilPattern Restore(int gun) const;

  QString m_data;
  QString m_defaults;
};

}  // namespace devices

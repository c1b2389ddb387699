#pragma once
// The recoil editor of the mouse page: a gun and a bullet are chosen with
// their options, the bullet's X and Y move and delay are edited and stored
// into the gun's file at once. The editor asks nothing itself: the main
// window opens the file dialogs, sends the image and tells the results.
#include <QPointer>
#include <QWidget>

#include "devices/RecoilFiles.h"

class QAbstractButton;
class QLineEdit;

namespace devices {

class CShootControlUI : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kLayout = "XML\\CustomControlXML\\ShootControl.xml";
  static constexpr const char* kItemName = "ShootControlItem";
  static constexpr int kGuns = RecoilImage::kGuns;
  static constexpr int kBullets = RecoilPattern::kBullets;
  using Result = RecoilFiles::Result;

  explicit CShootControlUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("ShootControl"); }

  // Loads the editor's controls; false (with the reason) when the layout is
  // missing or lacks one of the controls the editor needs.
  bool Build(QString* why = nullptr);
  bool IsUsable() const { return m_usable; }
  // The mouse's data folder and the default-data folder: missing or
  // unreadable gun files are put back, then gun 0's bullet 0 is shown.
  void SetFolders(const QString& dataFolder, const QString& defaultFolder);
  const RecoilFiles& Files() const { return m_files; }

  void SelectGun(int gun);
  void SelectBullet(int bullet);
  void PreviousBullet() { SelectBullet(m_bullet - 1); }
  void NextBullet() { SelectBullet(m_bullet + 1); }
  int CurrentGun() const { return m_gun; }
  int CurrentBullet() const { return m_bullet; }
  // The current bullet of the current gun's file into the edits and checks.
  void LoadBullet();
  // The edits and checks into the current bullet of the gun's file; what was
  // clamped is shown clamped.
  Result StoreBullet();
  // A direction check toggled: only its text follows.
  void ShowDirectionTexts();

  Result Import(const QString& path);
  Result Export(const QString& path) const { return m_files.Export(m_gun, path); }
  Result Reset();
  RecoilImage::Guns Guns() const { return m_files.LoadAll(); }
  // The upload button is off while an upload runs.
  void SetUploading(bool uploading);

 private:
  QWidget* Find(const QString& name) const;
  QLineEdit* Edit(const QString& name) const;
  QAbstractButton* Button(const QString& name) const;
  void SelectOption(const char* prefix, int count, int index);
  void ShowBullet(const RecoilBullet& b);
  void ShowPicture(const RecoilPattern& pattern);

  RecoilFiles m_files;
  int m_gun = 0;
  int m_bullet = 0;
  bool m_built = false;
  bool m_usable = false;
};

}  // namespace devices

#pragma once
// The profile list control of a device page: the drop-down of the device's
// named profiles and the panel of profile commands. The files are kept by
// ProfileBook; this control mirrors them and switches the page's feature
// tabs. It asks and tells nothing itself: operations return results that
// the main window turns into messages.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "profiles/ProfileBook.h"

class QComboBox;
class QLineEdit;

namespace profiles {

class CDeviceProfileUI : public QWidget {
  Q_OBJECT
 public:
  using Result = ProfileBook::Result;
  static constexpr const char* kLayout = "XML\\CustomControlXML\\DeviceProfile.xml";
  static constexpr const char* kItemName = "DeviceProfileItem";
  static constexpr int kItemHeight = 30;

  explicit CDeviceProfileUI(QWidget* parent = nullptr);
  ~CDeviceProfileUI() override;
  QString GetClass() const { return QStringLiteral("DeviceProfile"); }

  // Loads the children (once); false with a reason when the layout is missing.
  bool Build(QString* why = nullptr);

  void SetDeviceKind(int type);
  // The device page whose function tabs this list shows and hides.
  void SetPage(QWidget* page);
  void SetPaths(const QString& folder, const QString& defaultProfilePath);
  // Fills the list (a first "profile1" on a first start), selects the
  // stored profile and shows the device kind's tabs. The text id of a
  // repair notice to tell the user once, or nullptr.
  const char* InitProfiles();
  // Selects the item without its event and records it as the active profile.
  void SelectProfile(int index);
  int GetSelectedIndex() const;
  QString GetActiveId() const;
  QString GetNameText() const;
  void SetNameText(const QString& name);
  void RestoreNameText();
  void ToggleMenu();
  bool IsMenuVisible() const;
  int CountProfiles();
  QString ProfilePath(int index) const;
  int Count() const;

  Result AddProfile();
  Result CopyProfile();
  Result DeleteProfile();
  Result ImportProfile(const QString& path);
  // The selected profile, or the one at index.
  Result ExportProfile(const QString& path, int index = -1);
  Result RenameProfile(const QString& name);
  Result ResetProfile();
  // Selects feature tab n (1..9); any other number deselects the first seven.
  void SelectPage(int n);
  QComboBox* Combo() const;

 private:
  QWidget* Find(const char* name) const;
  QWidget* FindTab(const char* name) const;
  // The drop-down again from the list, the active entry selected.
  void Fill();

  bool m_built = false;
  int m_type = 0;
  QPointer<QWidget> m_page;
  QString m_folder;
  QString m_defaultPath;
  QString m_activeId;
  std::unique_ptr<ProfileBook> m_book;
};

}  // namespace profiles

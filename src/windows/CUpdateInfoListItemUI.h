#pragma once
// One row of the settings window's firmware list: the device's name with its
// check box, the old and new revision, and the status with its progress.
#include <QWidget>

#include "windows/UpdateEntry.h"

class QAbstractButton;
class QLabel;

namespace windows {

class CUpdateInfoListItemUI : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 50;
  static constexpr const char kLayout[] = "XML\\CustomControlXML\\device_Update_list_item.xml";

  explicit CUpdateInfoListItemUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("UpdateInfoListItem"); }

  // Builds the row from its layout; false with a reason when the layout is missing.
  bool Build(QString* why = nullptr);
  void SetEntry(const UpdateEntry& entry);
  const UpdateEntry& GetEntry() const { return m_entry; }

  // Setting the status it already has does nothing.
  void SetStatus(int status);
  int GetStatus() const { return m_status; }
  void SetProgress(int percent);
  void SetNewRevision(const QString& text);
  QString GetNewRevision() const { return m_newRevision; }
  bool IsChecked() const;
  void SetChecked(bool on);
  QString GetStatusText() const;

 private:
  QWidget* Find(const char* name) const;

  UpdateEntry m_entry;
  int m_status = -1;
  QString m_newRevision;
};

}  // namespace windows

/*
 * Shows one row of the update list, built at run time from an XML layout through DialogBuilder.
 * Build must run first, since every other method finds its controls by name inside that layout and
 * does nothing for a control that is missing. SetStatus drives the row's look through the
 * UpdateStatus::ForItem table: status text and colour, progress and ok-mark visibility, and
 * whether the check box is enabled. The entry and the new revision are stored and also written
 * into labels.
 */
#include "windows/CUpdateInfoListItemUI.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/DialogBuilder.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"
#include "windows/UpdateStatus.h"

namespace windows {

CUpdateInfoListItemUI::CUpdateInfoListItemUI(QWidget* parent) : QWidget(parent) { setFixedHeight(kHeight); }

bool CUpdateInfoListItemUI::Build(QString* why) {
  ui::DialogBuilder builder;
  QWidget* root = builder.Create(kLayout, this, why);
  if (!root) return false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  // m_status starts at -1, so this first SetStatus is never skipped by its equality check, and
  // every new row starts as kUpdated.
  SetStatus(UpdateStatus::kUpdated);
  return true;
}

QWidget* CUpdateInfoListItemUI::Find(const char* name) const {
  return ui::PaintManager::FindSubControlByName(this, name);
}

void CUpdateInfoListItemUI::SetEntry(const UpdateEntry& entry) {
  m_entry = entry;
  auto& rm = ui::ResourceManager::Instance();
  if (QWidget* check = Find("check_name_select")) rm.SetControlText(check, entry.DisplayName());
  if (QWidget* old = Find("OldRev")) rm.SetControlText(old, entry.OldRevisionText());
  // Every new entry starts with no new revision, and that label is hidden.
  SetNewRevision(QString());
}

void CUpdateInfoListItemUI::SetNewRevision(const QString& text) {
  m_newRevision = text;
  if (QWidget* label = Find("updateRev")) {
    ui::ResourceManager::Instance().SetControlText(label, text);
    label->setVisible(!text.isEmpty());
  }
}

bool CUpdateInfoListItemUI::IsChecked() const {
  auto* check = qobject_cast<QAbstractButton*>(Find("check_name_select"));
  return check && check->isChecked();
}

void CUpdateInfoListItemUI::SetChecked(bool on) {
  if (auto* check = qobject_cast<QAbstractButton*>(Find("check_name_select"))) {
    // Checks set from code send no signal, so the window does not treat them as user check
    // changes.
    const QSignalBlocker quiet(check);
    check->setChecked(on);
  }
}

QString CUpdateInfoListItemUI::GetStatusText() const {
  auto* label = qobject_cast<QLabel*>(Find("update_status_text"));
  return label ? label->text() : QString();
}

void CUpdateInfoListItemUI::SetStatus(int status) {
  // Repeating the current status does nothing.
  if (status == m_status) return;
  m_status = status;
  const UpdateStatus::Row& row = UpdateStatus::ForItem(status);
  if (QWidget* label = Find("update_status_text")) {
    ui::ResourceManager::Instance().SetControlTextId(label, row.textKey);
    // Each status sets its colour or goes back to the theme's.
    label->setStyleSheet(row.colour ? QString("color: #%1;").arg(row.colour & 0xFFFFFF, 6, 16, QChar('0')) : QString());
  }
  // Keep leaves the control's visibility as it was.
  const auto show = [this](const char* name, UpdateStatus::Tri t) {
    if (t == UpdateStatus::Tri::Keep) return;
    if (QWidget* w = Find(name)) w->setVisible(t == UpdateStatus::Tri::On);
  };
  show("update_status_ing", row.progressShown);
  show("update_progress_value", row.progressShown);
  if (QWidget* ok = Find("update_status_ok")) ok->setVisible(row.okMarkShown);
  // Off unchecks the box, but nothing here ever checks it.
  if (row.checkOn == UpdateStatus::Tri::Off) SetChecked(false);
  if (QWidget* check = Find("check_name_select")) check->setEnabled(row.checkEnabled);
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
  if (auto* value = Find("update_progress_value"))
    ui::ResourceManager::Instance().SetControlText(value, QString("%1%").arg(percent));
  if (auto* bar = qobject_cast<QProgressBar*>(Find("update_status_ing"))) bar->setValue(percent);
}

}  // namespace windows

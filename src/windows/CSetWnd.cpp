/*
 * Runs the settings window: a language combo box, a list of update rows built from UpdateEntry
 * values, and a status line for the whole window. InitWindow looks up the combo box and list by
 * name and hides the update button. SetLanguages and SetEntries then fill them. Checking a row
 * shows the update button; that button moves to page 1, and the OK button returns to page 0. The
 * window status lives in m_windowStatus and is shown again when the date file is read or the
 * language changes. Language choices and reaching kLatest are sent to the main window through
 * Messenger, and closing is refused while any row's status disallows it.
 */
#include "windows/CSetWnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>

#include "ui/Messenger.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"
#include "windows/CUpdateInfoListItemUI.h"
#include "windows/UpdateStatus.h"
#include "windows/UpdateTimeFile.h"

// Messages below warning level are off by default, so the qCDebug row and status lines appear only
// when debug output is enabled for this category.
Q_LOGGING_CATEGORY(lcSetWnd, "corvane.windows.setwnd", QtWarningMsg)

namespace windows {

CSetWnd::CSetWnd(QWidget* parent) : ui::WindowImplBase(parent) { setWindowFlags(Qt::Tool | Qt::FramelessWindowHint); }

CSetWnd::~CSetWnd() = default;

// The controls are held in QPointer members, so they read as null if the skin lacks them or
// destroys them; every later user checks them. Because m_updateDate is still empty unless
// SetDataFolder ran first, the status text set here may lack the date until SetDataFolder shows it
// again.
void CSetWnd::InitWindow() {
  m_combo = FindControl<QComboBox>("Language_combox_info");
  m_list = FindControl("device_update_list_info");
  // Unscaled base size; only the set_in_update_wnd_btn click resizes by the DPI scale.
  resize(kWidth, kHeight);
  if (QWidget* b = FindControl("update_fw_and_ap")) {
    b->setEnabled(false);
    b->hide();
  }
  ShowPage(0);
  // Nothing looks for new versions, so the list is what there is: current.
  SetWindowStatus(UpdateStatus::kLatest);
}

// Deferred deletion, so the object outlives the handler that closed it.
void CSetWnd::OnFinalMessage() { deleteLater(); }

void CSetWnd::SetDPI(int dpi) {
  m_dpi = CMsgWnd::AcceptedDpi(dpi);
  // The paint manager gets the filtered value, and its Scale() drives the later resize.
  m_pm.SetDPI(m_dpi);
}

void CSetWnd::SetLanguages(const QStringList& textIds, int current) {
  if (!m_combo) return;
  // Filling the box raises no selection notification of its own, so no kApplyLanguage is sent
  // while loading.
  const QSignalBlocker quiet(m_combo);
  m_combo->clear();
  auto& rm = ui::ResourceManager::Instance();
  // The visible text is translated, but the text id is kept as item data so kApplyLanguage can
  // translate the items again later.
  for (const QString& id : textIds) m_combo->addItem(rm.GetText(id), id);
  m_languageIndex = current;
  // An out-of-range current is still stored in m_languageIndex, while the box keeps whatever index
  // it took while being filled.
  if (current >= 0 && current < m_combo->count()) m_combo->setCurrentIndex(current);
}

void CSetWnd::SetEntries(const std::vector<UpdateEntry>& entries) {
  if (!m_list) return;
  // Old rows are found as children of the list and deleted; this also takes them out of the
  // layout.
  for (CUpdateInfoListItemUI* item : Items()) delete item;
  QLayout* layout = m_list->layout();
  if (!layout) layout = new QVBoxLayout(m_list);
  // at counts only the rows actually added. For example, entries with versions 3, 0 and 5 give
  // update_item_0 and update_item_1 at layout positions 0 and 1.
  int at = 0;
  for (const UpdateEntry& entry : entries) {
    if (entry.version == 0) continue;
    auto* item = new CUpdateInfoListItemUI(m_list);
    item->setObjectName(QString("update_item_%1").arg(at));
    QString why;
    // A row whose layout cannot be built is dropped and takes no index.
    if (!item->Build(&why)) {
      delete item;
      continue;
    }
    item->SetEntry(entry);
    qCDebug(lcSetWnd).noquote() << "update row" << entry.DisplayName() << entry.OldRevisionText();
    // Inserting at `at` keeps rows in entry order ahead of anything else already in a box layout.
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
      box->insertWidget(at, item);
    else
      layout->addWidget(item);
    ++at;
  }
}

std::vector<CUpdateInfoListItemUI*> CSetWnd::Items() const {
  std::vector<CUpdateInfoListItemUI*> out;
  if (!m_list) return out;
  // Only direct children of the list are scanned, in child order, which is the order the rows were
  // created. m_currentItem indexes into this order.
  for (QObject* o : m_list->children())
    if (auto* item = qobject_cast<CUpdateInfoListItemUI*>(o)) out.push_back(item);
  return out;
}

void CSetWnd::SetDataFolder(const QString& folder) {
  // The date string read here is appended to the kLatest status text.
  const QString path = QDir(folder).filePath(UpdateTimeFile::kFileName);
  m_updateDate = UpdateTimeFile::ReadOrCreate(path.toStdString(), QDate::currentDate());
  // Only kLatest shows the date, so only that status is shown again; any other status is left as
  // it is.
  if (m_windowStatus == UpdateStatus::kLatest) {
    m_windowStatus = -1;
    SetWindowStatus(UpdateStatus::kLatest);
  }
}

void CSetWnd::SetWindowStatus(int status) {
  m_windowStatus = status;
  const UpdateStatus::WindowRow& row = UpdateStatus::ForWindow(status);
  auto& rm = ui::ResourceManager::Instance();
  // The ring and the image are always shown opposite to each other.
  if (QWidget* ring = FindControl("update_status_ring")) ring->setVisible(row.ringShown);
  if (QWidget* image = FindControl("update_status_image")) image->setVisible(!row.ringShown);
  if (QWidget* text = FindControl("Update_Status_text")) {
    QString shown = rm.GetText(row.textKey);
    // The date is joined with no separator, so any spacing must come from the translated text.
    if (status == UpdateStatus::kLatest) shown += m_updateDate;
    rm.SetControlText(text, shown);
    qCDebug(lcSetWnd).noquote() << "status" << status << shown;
  }
  // This is sent each time kLatest is set, including from InitWindow and on a language change, as
  // long as m_main is set.
  if (status == UpdateStatus::kLatest && m_main) ui::Messenger::Send(m_main, ui::msg::kClearSetButtonImage);
}

bool CSetWnd::CanClose() const {
  // With no rows the window can always close.
  for (const CUpdateInfoListItemUI* item : Items())
    if (!UpdateStatus::AllowsClose(item->GetStatus())) return false;
  return true;
}

void CSetWnd::ShowPage(int page) {
  if (auto* tab = FindControl<QStackedWidget>("get_update_tab_layout"); tab && page < tab->count())
    tab->setCurrentIndex(page);
}

void CSetWnd::OnCheckChanged() {
  bool any = false;
  // The button is visible and enabled exactly when at least one row is checked.
  for (const CUpdateInfoListItemUI* item : Items()) any = any || item->IsChecked();
  if (QWidget* b = FindControl("update_fw_and_ap")) {
    b->setEnabled(any);
    b->setVisible(any);
  }
}

void CSetWnd::OnUpdateOk() {
  for (CUpdateInfoListItemUI* item : Items()) {
    const int s = item->GetStatus();
    if (s != UpdateStatus::kNeed && s != UpdateStatus::kNeedToo) continue;
    // Waiting for a download only makes sense with something that downloads;
    // without it the row keeps its status and the check is cleared.
    item->SetChecked(false);
  }
  if (QWidget* b = FindControl("update_fw_and_ap")) b->setEnabled(false);
  ShowPage(0);
}

void CSetWnd::OnLanguageSelected(int index) {
  // Index -1 comes from a combo box with no current item and is ignored.
  if (index < 0) return;
  m_languageIndex = index;
  if (m_main) ui::Messenger::Send(m_main, ui::msg::kApplyLanguage, index, 0);
}

void CSetWnd::OnUpdateProgress(ui::WPARAM wParam, ui::LPARAM lParam) {
  const auto items = Items();
  // Nothing happens unless m_currentItem indexes a row of Items().
  if (m_currentItem < 0 || m_currentItem >= static_cast<int>(items.size())) return;
  CUpdateInfoListItemUI* item = items[m_currentItem];
  switch (wParam) {
    case 1: {
      UpdateEntry entry = item->GetEntry();
      // An empty new revision keeps the old one. The new revision must be read before SetEntry,
      // which clears it.
      if (!item->GetNewRevision().isEmpty()) entry.revision = item->GetNewRevision();
      item->SetEntry(entry);
      qCDebug(lcSetWnd).noquote() << "update row" << entry.DisplayName() << entry.OldRevisionText();
      item->SetStatus(UpdateStatus::kUpdated);
      item->SetChecked(false);
      bool others = false;
      // For example, with three rows of which one is still not kUpdated, the window becomes kHave;
      // when all three are kUpdated, it becomes kLatest.
      for (const CUpdateInfoListItemUI* i : items) others = others || i->GetStatus() != UpdateStatus::kUpdated;
      SetWindowStatus(others ? UpdateStatus::kHave : UpdateStatus::kLatest);
      break;
    }
    case 2:
    case 3:
      item->SetStatus(UpdateStatus::kFailed);
      break;
    case 4:
      // lParam carries the percentage for code 4; codes 2 and 3 both mark the row kFailed, and
      // other codes are ignored.
      item->SetProgress(static_cast<int>(lParam));
      break;
    default:
      break;
  }
}

bool CSetWnd::HandleNotify(ui::Notify& msg) {
  const QString& name = msg.senderName;
  if (msg.type == QLatin1String(ui::notify::kClick)) {
    if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn")) {
      // The click is consumed even when CanClose refuses, so the window stays open.
      if (CanClose()) Close(ui::IDCANCEL);
      return true;
    }
    if (name == QLatin1String("menubtn") || name == QLatin1String("homepage_btn")) return true;
    if (name == QLatin1String("set_in_update_wnd_btn")) {
      if (QWidget* tip = FindControl("update_tishi_layout")) tip->hide();
      // For example, a scale of 1.5 gives 945 by 750.
      resize(qRound(kWidth * m_pm.Scale()), qRound(kHeight * m_pm.Scale()));
      return true;
    }
    if (name == QLatin1String("update_fw_and_ap")) {
      ShowPage(1);
      return true;
    }
    if (name == QLatin1String("update_OK_btn")) {
      OnUpdateOk();
      return true;
    }
  }
  // Every row's check box has this name, so a check change in any row arrives here.
  if (msg.type == QLatin1String(ui::notify::kSelectChanged) && name == QLatin1String("check_name_select")) {
    OnCheckChanged();
    return true;
  }
  if ((msg.type == QLatin1String(ui::notify::kItemSelect) || msg.type == QLatin1String(ui::notify::kSelectChanged)) &&
      name == QLatin1String("Language_combox_info")) {
    OnLanguageSelected(static_cast<int>(msg.wParam));
    return true;
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT CSetWnd::OnSysCommand(ui::WPARAM wParam, bool& handled) {
  // The desktop's close closes this window, never the program, and not while work moves.
  handled = (wParam & 0xFFF0) == ui::msg::kScClose && !CanClose();
  return 0;
}

ui::LRESULT CSetWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  switch (msg) {
    case ui::msg::kApplyLanguage:
      // Shown again so the translated status text and date follow the new language.
      if (m_windowStatus == UpdateStatus::kLatest) SetWindowStatus(UpdateStatus::kLatest);
      if (m_combo) {
        // The entries show text ids; follow the new language.
        auto& rm = ui::ResourceManager::Instance();
        for (int i = 0; i < m_combo->count(); ++i) m_combo->setItemText(i, rm.GetText(m_combo->itemData(i).toString()));
      }
      update();
      handled = true;
      return 0;
    case ui::msg::kSettingsRelay:
      // A relayed index is applied quietly so it is not echoed back as a new choice; it does not
      // update m_languageIndex.
      if (m_combo && wParam >= 0 && wParam < m_combo->count()) {
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(static_cast<int>(wParam));
      }
      handled = true;
      return 0;
    case ui::msg::kDpiChanged:
      // Only the low 16 bits of wParam carry the DPI. A non-zero lParam points to the new window
      // rectangle.
      SetDPI(static_cast<int>(wParam & 0xFFFF));
      if (lParam) setGeometry(*reinterpret_cast<const QRect*>(lParam));
      handled = true;
      return 0;
    default:
      break;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

}  // namespace windows

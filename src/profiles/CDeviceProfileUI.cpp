/*
 * Shows one device's profiles in a drop-down built from the XML layout `kLayout`, and forwards
 * each profile command to the ProfileBook made by SetPaths. After most commands, Fill rebuilds the
 * drop-down from the book. Build must run before anything that finds children: until then Find
 * returns null, and the methods that use it do nothing or return -1 or an empty string. SetPaths
 * must run before InitProfiles and the commands; without a book they return Refused, null or 0.
 * SetPage names the page whose tabs InitProfiles and SelectPage switch.
 */
#include "profiles/CDeviceProfileUI.h"

#include <QSize>
#include <iterator>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/DialogBuilder.h"
#include "ui/OptionGroup.h"
#include "ui/PaintManager.h"

namespace profiles {

namespace {
// Feature tab n of SelectPage is element n - 1, so n = 9 is "screen_Op_tab".
constexpr const char* kTabs[] = {"deng_Op_tab",   "key_Op_tab",        "macro_Op_tab",
                                 "system_Op_tab", "cursor_Op_tab",     "6533_voice_Op_tab",
                                 "magic_Op_tab",  "Virtual7.1_Op_tab", "screen_Op_tab"};
// Device kinds compared with `m_type`: kind 1 hides one tab, kinds 3 and 7 hide four, and kind 7
// also shows three.
constexpr int kKeyboard = 1;
constexpr int kMousePad = 3;
constexpr int kHeadset = 7;
}  // namespace

CDeviceProfileUI::CDeviceProfileUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }
CDeviceProfileUI::~CDeviceProfileUI() = default;

// Looks the child up by object name, from this control downward; the result is null when no such
// child exists.
QWidget* CDeviceProfileUI::Find(const char* name) const {
  return ui::PaintManager::FindSubControlByName(this, QString::fromLatin1(name));
}

QWidget* CDeviceProfileUI::FindTab(const char* name) const {
  // Only this device's page: the pages of the other devices carry tabs of the same names.
  return m_page ? ui::PaintManager::FindSubControlByName(m_page, QString::fromLatin1(name)) : nullptr;
}

QComboBox* CDeviceProfileUI::Combo() const { return qobject_cast<QComboBox*>(Find("device_profile_combo")); }

// Runs its work once; a later call returns true without loading the layout again.
bool CDeviceProfileUI::Build(QString* why) {
  if (m_built) return true;
  ui::DialogBuilder builder;
  QWidget* root = builder.Create(QString::fromLatin1(kLayout), this, why);
  if (!root) return false;
  auto* layout = new QVBoxLayout(this);
  // Zero margins let the loaded root fill the whole control.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  // The command panel starts hidden; ToggleMenu shows it.
  if (QWidget* menu = Find("profile_menu_layout")) menu->hide();
  if (auto* name = qobject_cast<QLineEdit*>(Find("device_profile_name_edit"))) name->setMaxLength(64);
  m_built = true;
  return true;
}

void CDeviceProfileUI::SetDeviceKind(int type) { m_type = type; }

void CDeviceProfileUI::SetPage(QWidget* page) { m_page = page; }

// Replaces any earlier book, so the list follows the new folder only after the next InitProfiles
// or CountProfiles.
void CDeviceProfileUI::SetPaths(const QString& folder, const QString& defaultProfilePath) {
  m_folder = folder;
  m_defaultPath = defaultProfilePath;
  m_book = std::make_unique<ProfileBook>(folder.toStdString(), defaultProfilePath.toStdString());
}

const char* CDeviceProfileUI::InitProfiles() {
  if (!m_book) return nullptr;
  m_book->Init();
  m_activeId = QString::fromStdString(m_book->ActiveId());
  Fill();
  auto hide = [this](const char* name) {
    if (QWidget* tab = FindTab(name)) tab->hide();
  };
  if (m_type == kKeyboard) hide("cursor_Op_tab");
  // Kinds 3 and 7 lose the cursor, macro, system and key tabs.
  if (m_type == kMousePad || m_type == kHeadset)
    for (const char* name : {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}) hide(name);
  // Only kind 7 shows these three tabs here; other kinds leave them as the page has them.
  if (m_type == kHeadset)
    for (const char* name : {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"})
      if (QWidget* tab = FindTab(name)) tab->show();
  // The notice comes from the report left by the Init call above, so it describes this start.
  return m_book->List().LastReport().NoticeTextId();
}

void CDeviceProfileUI::Fill() {
  QComboBox* combo = Combo();
  if (!combo || !m_book) return;
  // Blocks the combo's signals so that clear and addItem do not report the passing index changes
  // as user selections.
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const ProfileEntry& e : m_book->List().Entries()) {
    const QString name = QString::fromStdString(e.name);
    combo->addItem(name, name);
    combo->setItemData(combo->count() - 1, name, Qt::ToolTipRole);
    // Width 0 in the size hint leaves the width to the view; only the height is fixed.
    combo->setItemData(combo->count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
  }
  // Starts from the book's selection; an entry whose uuid equals `m_activeId` overrides it. With
  // uuids a, b, c and active id b, index 1 is selected.
  int active = m_book->Selected();
  for (int i = 0; i < Count(); ++i)
    if (QString::fromStdString(m_book->List().Entries()[static_cast<size_t>(i)].uuid) == m_activeId) active = i;
  combo->setCurrentIndex(active);
  // The name edit always shows the entry that ends up selected.
  SetNameText(combo->currentText());
  combo->setToolTip(combo->currentText());
}

void CDeviceProfileUI::SelectProfile(int index) {
  if (!m_book || index < 0 || index >= Count()) return;
  // The active id and the list change only when the book reports Done.
  if (m_book->Select(index) != Result::Done) return;
  m_activeId = QString::fromStdString(m_book->ActiveId());
  Fill();
}

int CDeviceProfileUI::GetSelectedIndex() const {
  QComboBox* combo = Combo();
  return combo ? combo->currentIndex() : -1;
}

QString CDeviceProfileUI::GetActiveId() const { return m_activeId; }

QString CDeviceProfileUI::GetNameText() const {
  auto* edit = qobject_cast<QLineEdit*>(Find("device_profile_name_edit"));
  return edit ? edit->text() : QString();
}

void CDeviceProfileUI::SetNameText(const QString& name) {
  if (auto* edit = qobject_cast<QLineEdit*>(Find("device_profile_name_edit"))) {
    edit->setText(name);
    edit->setToolTip(name);
  }
}

// Drops an unsaved edit by copying the selected entry's name back.
void CDeviceProfileUI::RestoreNameText() {
  if (QComboBox* combo = Combo()) SetNameText(combo->currentText());
}

void CDeviceProfileUI::ToggleMenu() {
  // isVisibleTo(this) judges the panel relative to this control, so the toggle works even while
  // the window is hidden.
  if (QWidget* menu = Find("profile_menu_layout")) menu->setVisible(!menu->isVisibleTo(this));
}

bool CDeviceProfileUI::IsMenuVisible() const {
  QWidget* menu = Find("profile_menu_layout");
  return menu && menu->isVisibleTo(this);
}

int CDeviceProfileUI::Count() const { return m_book ? m_book->Count() : 0; }

// Unlike Count, this runs the book's Init again before counting.
int CDeviceProfileUI::CountProfiles() {
  if (!m_book) return 0;
  m_book->Init();
  return Count();
}

QString CDeviceProfileUI::ProfilePath(int index) const {
  return m_book ? QString::fromStdString(m_book->List().ProfilePath(index)) : QString();
}

CDeviceProfileUI::Result CDeviceProfileUI::AddProfile() {
  if (!m_book) return Result::Refused;
  const Result r = m_book->Add();
  Fill();
  return r;
}

CDeviceProfileUI::Result CDeviceProfileUI::CopyProfile() {
  if (!m_book) return Result::Refused;
  const Result r = m_book->Copy();
  Fill();
  return r;
}

CDeviceProfileUI::Result CDeviceProfileUI::DeleteProfile() {
  if (!m_book) return Result::Refused;
  const Result r = m_book->Delete();
  // Only Delete refreshes the active id, because the active profile may be the one removed; Fill
  // then falls back to the book's selection.
  m_activeId = QString::fromStdString(m_book->ActiveId());
  Fill();
  return r;
}

CDeviceProfileUI::Result CDeviceProfileUI::ImportProfile(const QString& path) {
  if (!m_book) return Result::Refused;
  const Result r = m_book->Import(path.toStdString());
  Fill();
  return r;
}

CDeviceProfileUI::Result CDeviceProfileUI::ExportProfile(const QString& path, int index) {
  // Export and Reset leave the list as it is, so they do not refill.
  return m_book ? m_book->Export(path.toStdString(), index) : Result::Refused;
}

CDeviceProfileUI::Result CDeviceProfileUI::RenameProfile(const QString& name) {
  if (!m_book) return Result::Refused;
  const Result r = m_book->Rename(name.toStdString());
  Fill();
  return r;
}

CDeviceProfileUI::Result CDeviceProfileUI::ResetProfile() { return m_book ? m_book->Reset() : Result::Refused; }

void CDeviceProfileUI::SelectPage(int n) {
  // All buttons are found first; missing tabs stay null and are skipped below.
  QAbstractButton* tabs[std::size(kTabs)] = {};
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    tabs[i] = qobject_cast<QAbstractButton*>(FindTab(kTabs[i]));
  }
  // The device pages that lack some tabs keep theirs as they are.
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    if (!tabs[i]) continue;
    const bool on = static_cast<int>(i) + 1 == n;
    // Outside 1..9, tabs 1 to 7 are unchecked and tabs 8 and 9 keep their state; for n = 0 nothing
    // is checked.
    if (n < 1 || n > 9) {
      if (i < 7) ui::OptionGroup::SetChecked(tabs[i], false);
      continue;
    }
    // Inside 1..9, exactly tab n is checked; for n = 3 that is "macro_Op_tab", and every other tab
    // found is unchecked.
    ui::OptionGroup::SetChecked(tabs[i], on);
  }
}

}  // namespace profiles

/*
 * Builds the macro editor from a layout file and keeps two lists in step: the macro names read
 * from MacroStore, and the event rows of the selected macro, held in m_rows with the selection in
 * m_selectedRow. Each row edit changes m_rows first and then redraws the row list through
 * ShowRows. Nothing reaches disk until SaveMacro writes m_rows back, and SelectMacro rereads the
 * rows from the store, so it drops unsaved edits. Build must run before the lookups find any
 * control, and SetFolder before any store operation, which is refused without a store. While
 * recording, MacroRecorder owns the rows: each recorded event copies its rows and selection back,
 * and Lock keeps list clicks out until StopRecording.
 */
#include "editors/CMacroControlUI.h"

#include <QSignalBlocker>
#include <algorithm>
#include <QAbstractButton>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "editors/KeyTables.h"
#include "ui/DialogBuilder.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

namespace editors {

namespace {
QString Text(const char* id) { return ui::ResourceManager::Instance().GetText(QString::fromLatin1(id)); }

// Ties a move button to the edit holding its distance and to the event code that InsertMove writes
// into the new row.
struct MoveButton {
  const char* button;
  const char* edit;
  uint8_t code;  // type with the down bit for left / up
};
// Each code keeps type 4 (horizontal) or 5 (vertical) in its low seven bits, which is what
// EventName tests after masking with 0x7F. For example, 0x84 & 0x7F and 0x04 both give 4, and only
// the high bit tells the two directions apart.
constexpr MoveButton kMoves[] = {{"macro_inset_moveleftkey_btn", "mouse_x_left_edit", 0x84},
                                 {"macro_inset_moverightkey_btn", "mouse_x_right_edit", 0x04},
                                 {"macro_inset_moveupkey_btn", "mouse_y_up_edit", 0x85},
                                 {"macro_inset_movedownkey_btn", "mouse_y_down_edit", 0x05}};

// Maps a single mouse button bit to its text id. Any other value, including a combination of bits,
// gives null, and EventName then leaves the name empty.
const char* MouseText(uint8_t bit) {
  switch (bit) {
    case 1: return "mouse_key_left";
    case 2: return "mouse_key_right";
    case 4: return "mouse_key_middle";
    case 8: return "mouse_key_back";
    case 16: return "mouse_key_forward";
    default: return nullptr;
  }
}
}  // namespace

// m_clock is declared before m_recorder, so it already exists when the lambda is captured. The
// lambda reads it only when the recorder calls it, which is after start() below, and it yields
// milliseconds since construction as the recorder's time base.
CMacroControlUI::CMacroControlUI(QWidget* parent)
    : QWidget(parent), m_recorder([this] { return static_cast<uint64_t>(m_clock.elapsed()); }) {
  setProperty("class", GetClass());
  m_clock.start();
}

CMacroControlUI::~CMacroControlUI() = default;

// Every control accessor goes through this name lookup. qobject_cast turns a missing control, or
// one of another type, into null, so each caller checks the result.
QWidget* CMacroControlUI::Find(const QString& name) const { return ui::PaintManager::FindSubControlByName(this, name); }
QListWidget* CMacroControlUI::NameList() const {
  return qobject_cast<QListWidget*>(Find(QStringLiteral("macro_name_list")));
}
QListWidget* CMacroControlUI::RowList() const {
  return qobject_cast<QListWidget*>(Find(QStringLiteral("macro_action_list")));
}
QLineEdit* CMacroControlUI::Edit(const char* name) const {
  return qobject_cast<QLineEdit*>(Find(QString::fromLatin1(name)));
}

// Returns true at once on a second call, so the layout and the signal connections are made only
// once. On a builder failure, `why` is passed to the builder and nothing is set up.
bool CMacroControlUI::Build(QString* why) {
  if (m_built) return true;
  ui::DialogBuilder builder;
  QWidget* root = builder.Create(QString::fromLatin1(kLayout), this, why);
  if (!root) return false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  m_built = true;
  // Distance edits accept 1..kMaxMoveDistance, matching the clamp in InsertMove. The two time
  // edits below accept up to six digits.
  for (const MoveButton& m : kMoves)
    if (QLineEdit* e = Edit(m.edit)) e->setValidator(new QIntValidator(1, kMaxMoveDistance, e));
  if (QLineEdit* e = Edit("macro_fixed_time_edit")) {
    e->setValidator(new QIntValidator(0, 999999, e));
    e->setMaxLength(6);
  }
  if (QLineEdit* e = Edit("macro_tab_macrodelay_edit")) {
    e->setValidator(new QIntValidator(0, 999999, e));
    e->setMaxLength(6);
  }
  if (QLineEdit* e = Edit("macro_edit_macroname")) e->setMaxLength(64);
  if (QLineEdit* e = Edit("macro_tab_macroaction_edit")) e->setReadOnly(true);
  // While recording, a row change from a click is ignored, so the recorder's selection is not
  // replaced behind its back.
  if (QListWidget* list = NameList())
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!m_recording) SelectMacro(row);
    });
  if (QListWidget* list = RowList()) {
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!m_recording) SelectRow(row);
    });
    // The action menu acts on the row under the pointer.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row under the pointer is made current before the notification is sent, so the menu's
    // actions work on that row through currentRowChanged and SelectRow. The position sent is
    // global, converted from the viewport.
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
      if (m_recording) return;
      if (QListWidgetItem* item = list->itemAt(pos)) list->setCurrentItem(item);
      const QPoint at = list->viewport()->mapToGlobal(pos);
      ui::SendNotify(list, "menu", static_cast<ui::WPARAM>(at.x()), static_cast<ui::LPARAM>(at.y()));
    });
  }
  // Starts in the unlocked state: the start button is shown, and the stop button and the recording
  // label are hidden.
  Lock(false);
  return true;
}

// Replaces any previous store, destroying it, and then fills the name list from the new folder.
void CMacroControlUI::SetFolder(const QString& folder) {
  m_store = std::make_unique<MacroStore>(folder);
  LoadMacroList();
}

void CMacroControlUI::LoadMacroList() {
  if (!m_store) return;
  m_store->Load();
  if (QListWidget* list = NameList()) {
    // Blocks currentRowChanged while the list is cleared and refilled, so that SelectMacro does
    // not run for each transient row. The single SelectMacro call at the end picks the row
    // instead.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const MacroStore::Entry& e : m_store->Entries()) {
      auto* item = new QListWidgetItem(QString::fromStdString(e.name), list);
      item->setToolTip(item->text());
      item->setData(Qt::UserRole, QString::fromStdString(e.guid));
      item->setSizeHint(QSize(0, 30));
    }
  }
  // Selects the first macro when there is any, otherwise -1, which leaves the rows empty and the
  // panels disabled.
  SelectMacro(m_store->Count() > 0 ? 0 : -1);
}

// Returns -1 when the list is missing or empty. Otherwise it returns currentRow, which can itself
// be -1.
int CMacroControlUI::GetSelectedMacro() const {
  QListWidget* list = NameList();
  if (!list || list->count() == 0) return -1;
  return list->currentRow();
}

QString CMacroControlUI::SelectedName() const {
  const int k = GetSelectedMacro();
  // Indexes the store entries by list row; this relies on LoadMacroList having filled the list
  // from Entries in the same order.
  return k >= 0 && m_store ? QString::fromStdString(m_store->Entries()[static_cast<size_t>(k)].name) : QString();
}

QString CMacroControlUI::NameEditText() const {
  QLineEdit* e = Edit("macro_edit_macroname");
  return e ? e->text() : QString();
}

void CMacroControlUI::RestoreNameEdit() {
  if (QLineEdit* e = Edit("macro_edit_macroname")) e->setText(SelectedName());
}

void CMacroControlUI::SelectMacro(int index) {
  if (QListWidget* list = NameList()) {
    const QSignalBlocker quiet(list);
    list->setCurrentRow(index);
  }
  // Rereads the rows from the store, so any unsaved edit to the previous rows is dropped;
  // CancelEdit uses exactly this. A negative index or a missing store gives no rows.
  m_rows = m_store && index >= 0 ? m_store->ReadEvents(index) : std::vector<MacroEvent>{};
  m_selectedRow = -1;
  RestoreNameEdit();
  EnablePanels();
  ShowRows();
}

void CMacroControlUI::EnablePanels() {
  const bool any = GetSelectedMacro() >= 0;
  for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                           "macro_btn_name_edit"})
    if (QWidget* w = Find(QString::fromLatin1(name))) w->setEnabled(any);
}

QString CMacroControlUI::EventName(const MacroEvent& e) const {
  // The low seven bits are the event type and kDownBit is the press flag. For move types 4 and 5,
  // the button field holds the distance instead of a button, for example "… 20" for a move of 20.
  // Types other than 10, 9, 1, 4 and 5 get an empty name.
  const uint8_t type = e.code & 0x7F;
  const bool down = (e.code & MacroEvent::kDownBit) != 0;
  QString name;
  if (type == 10) {
    const int row = KeyTables::RowOfUsage(e.button);
    if (row >= 0) name = Text(KeyTables::Names()[static_cast<size_t>(row)].textKey);
  } else if (type == 9) {
    const int row = KeyTables::RowOfModifier(e.button);
    if (row >= 0) name = Text(KeyTables::Names()[static_cast<size_t>(row)].textKey);
  } else if (type == 1) {
    if (const char* id = MouseText(e.button)) name = Text(id);
  } else if (type == 4) {
    name = Text(down ? "mouse_move_to_left_text" : "mouse_move_to_right_text") + QStringLiteral(" %1").arg(e.button);
  } else if (type == 5) {
    name = Text(down ? "mouse_move_to_up_text" : "mouse_move_to_down_text") + QStringLiteral(" %1").arg(e.button);
  }
  return name;
}

QString CMacroControlUI::RowText(const MacroEvent& e) const {
  const uint8_t type = e.code & 0x7F;
  const bool down = (e.code & MacroEvent::kDownBit) != 0;
  // Moves show ↔ whatever the flag, presses show ↓ and releases show ↑. The text is the arrow, two
  // spaces, the name, four spaces, then the delay followed by " ms".
  const QString arrow = (type == 4 || type == 5) ? QStringLiteral("↔") : (down ? QStringLiteral("↓") : QStringLiteral("↑"));
  return QStringLiteral("%1  %2    %3 ms").arg(arrow, EventName(e)).arg(e.delay);
}

// Rebuilds the whole list from m_rows and then restores the selection. Every row operation ends
// here, so the list always mirrors m_rows.
void CMacroControlUI::ShowRows() {
  QListWidget* list = RowList();
  if (!list) return;
  // Blocks currentRowChanged so that clearing and refilling do not reach SelectRow and reset
  // m_selectedRow. Repaints are paused during the refill.
  const QSignalBlocker quiet(list);
  list->setUpdatesEnabled(false);
  list->clear();
  for (const MacroEvent& e : m_rows) {
    auto* item = new QListWidgetItem(RowText(e), list);
    item->setSizeHint(QSize(0, 30));
  }
  // setCurrentRow(-1) leaves no row selected. ShowRow then empties or fills the action and delay
  // edits to match.
  list->setCurrentRow(m_selectedRow);
  list->setUpdatesEnabled(true);
  ShowRow(m_selectedRow);
}

void CMacroControlUI::ShowRow(int row) {
  const bool valid = row >= 0 && row < static_cast<int>(m_rows.size());
  if (QLineEdit* e = Edit("macro_tab_macroaction_edit"))
    e->setText(valid ? EventName(m_rows[static_cast<size_t>(row)]) : QString());
  if (QLineEdit* e = Edit("macro_tab_macrodelay_edit"))
    e->setText(valid ? QString::number(m_rows[static_cast<size_t>(row)].delay) : QString());
  // Scrolls only for a real row; -1 just leaves the edits empty.
  if (valid)
    if (QListWidget* list = RowList()) list->scrollToItem(list->item(row));
}

void CMacroControlUI::SelectRow(int row) {
  // Any index outside the rows, such as -1 from a cleared list, becomes -1.
  m_selectedRow = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
  if (QListWidget* list = RowList()) {
    const QSignalBlocker quiet(list);
    list->setCurrentRow(m_selectedRow);
  }
  ShowRow(m_selectedRow);
}

void CMacroControlUI::ApplyDelayEdit() {
  QLineEdit* e = Edit("macro_tab_macrodelay_edit");
  if (!e || m_selectedRow < 0 || m_selectedRow >= static_cast<int>(m_rows.size())) return;
  // An empty edit counts as 10, and the value is clamped by MacroRecorder::ClampDelay. The clamped
  // value is written back so that the edit shows what was stored.
  const uint16_t delay = MacroRecorder::ClampDelay(e->text().trimmed().isEmpty() ? 10 : e->text().toLongLong());
  m_rows[static_cast<size_t>(m_selectedRow)].delay = delay;
  e->setText(QString::number(delay));
  // Only the one item's text is replaced, so the list is not rebuilt and its scroll position stays
  // put.
  if (QListWidget* list = RowList())
    if (QListWidgetItem* item = list->item(m_selectedRow)) item->setText(RowText(m_rows[static_cast<size_t>(m_selectedRow)]));
}

CMacroControlUI::Result CMacroControlUI::AddMacro() {
  if (!m_store) return Result::Refused;
  int at = -1;
  // The store reports the new macro's index through `at`. The list is reloaded before that index
  // is selected, because selecting needs the new row to exist.
  const Result r = m_store->Add(&at);
  if (r != Result::Done) return r;
  LoadMacroList();
  SelectMacro(at);
  return r;
}

CMacroControlUI::Result CMacroControlUI::RenameMacro(const QString& name) {
  const int k = GetSelectedMacro();
  if (!m_store || k < 0) return Result::Refused;
  const Result r = m_store->Rename(k, name);
  if (r == Result::Done)
    if (QListWidget* list = NameList()) {
      // Both item lookups use k, which came from the same list, so the row exists.
      list->item(k)->setText(SelectedName());
      list->item(k)->setToolTip(SelectedName());
    }
  // Runs whatever the result: the edit shows the name the store now holds, so a refused rename
  // puts the old name back.
  RestoreNameEdit();
  return r;
}

CMacroControlUI::Result CMacroControlUI::DeleteMacro(const std::vector<std::string>& profilePaths,
                                                     std::vector<std::string>* changed) {
  const int k = GetSelectedMacro();
  if (!m_store || k < 0) return Result::Refused;
  const Result r = m_store->Delete(k, profilePaths, changed);
  // Reloads even when the delete fails, so the list shows the store's state and selection falls
  // back to the first macro. `changed` is filled by the store's Delete.
  LoadMacroList();
  return r;
}

CMacroControlUI::Result CMacroControlUI::ImportMacro(const QString& path) {
  if (!m_store) return Result::Refused;
  int at = -1;
  const Result r = m_store->Import(path, &at);
  if (r != Result::Done) return r;
  LoadMacroList();
  SelectMacro(at);
  return r;
}

CMacroControlUI::Result CMacroControlUI::ExportMacro(const QString& path) const {
  // Passes the selection as it is, so -1 reaches the store when nothing is selected.
  return m_store ? m_store->Export(GetSelectedMacro(), path) : Result::Refused;
}

CMacroControlUI::Result CMacroControlUI::SaveMacro(bool* trimmed) {
  const int k = GetSelectedMacro();
  if (!m_store || k < 0) return Result::Refused;
  bool cut = false;
  const Result r = m_store->WriteEvents(k, m_rows, &cut);
  // When the store reports that it dropped rows beyond kMaxEvents, the shown rows are cut to match
  // the file. A selection past the cut is cleared.
  if (cut) {
    m_rows.resize(MacroStore::kMaxEvents);
    if (m_selectedRow >= MacroStore::kMaxEvents) m_selectedRow = -1;
    ShowRows();
  }
  if (trimmed) *trimmed = cut;
  return r;
}

void CMacroControlUI::MoveUp() {
  // Row 0 or no selection cannot move up. For example, with rows A B C and row 2 selected, the
  // result is A C B with row 1 selected.
  if (m_selectedRow <= 0) return;
  std::swap(m_rows[static_cast<size_t>(m_selectedRow)], m_rows[static_cast<size_t>(m_selectedRow - 1)]);
  --m_selectedRow;
  ShowRows();
}

void CMacroControlUI::MoveDown() {
  if (m_selectedRow < 0 || m_selectedRow + 1 >= static_cast<int>(m_rows.size())) return;
  std::swap(m_rows[static_cast<size_t>(m_selectedRow)], m_rows[static_cast<size_t>(m_selectedRow + 1)]);
  ++m_selectedRow;
  ShowRows();
}

// Takes the row out and puts it in front, keeping the others in order. For example, with A B C and
// row 2 selected, the result is C A B with row 0 selected.
void CMacroControlUI::MoveTop() {
  if (m_selectedRow <= 0) return;
  const MacroEvent e = m_rows[static_cast<size_t>(m_selectedRow)];
  m_rows.erase(m_rows.begin() + m_selectedRow);
  m_rows.insert(m_rows.begin(), e);
  m_selectedRow = 0;
  ShowRows();
}

void CMacroControlUI::MoveBottom() {
  // The last row, or no selection, is left alone; otherwise the row goes to the end and stays
  // selected.
  if (m_selectedRow < 0 || m_selectedRow + 1 >= static_cast<int>(m_rows.size())) return;
  const MacroEvent e = m_rows[static_cast<size_t>(m_selectedRow)];
  m_rows.erase(m_rows.begin() + m_selectedRow);
  m_rows.push_back(e);
  m_selectedRow = static_cast<int>(m_rows.size()) - 1;
  ShowRows();
}

// Clears the selection instead of moving it to a neighbour.
void CMacroControlUI::DeleteRow() {
  if (m_selectedRow < 0 || m_selectedRow >= static_cast<int>(m_rows.size())) return;
  m_rows.erase(m_rows.begin() + m_selectedRow);
  m_selectedRow = -1;
  ShowRows();
}

void CMacroControlUI::DeleteAllRows() {
  m_rows.clear();
  m_selectedRow = -1;
  ShowRows();
}

// Refused with no macro selected or at MacroStore::kMaxEvents rows. The event's own delay is
// always replaced by the fixed delay.
bool CMacroControlUI::InsertEvent(MacroEvent event) {
  if (GetSelectedMacro() < 0) return false;
  if (static_cast<int>(m_rows.size()) >= MacroStore::kMaxEvents) return false;
  event.delay = m_fixedDelay;
  // Inserts after the selected row. With no selection the insert goes after the first row, at 1,
  // and the min keeps it in range. For example, with 3 rows and row 2 selected, at is 3, which
  // appends.
  size_t at = m_rows.empty() ? 0 : (m_selectedRow >= 0 ? static_cast<size_t>(m_selectedRow) + 1 : 1);
  at = std::min(at, m_rows.size());
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), event);
  m_selectedRow = static_cast<int>(at);
  ShowRows();
  return true;
}

bool CMacroControlUI::InsertMove(const QString& buttonName) {
  for (const MoveButton& m : kMoves) {
    // Button names match case-insensitively, and an unknown name inserts nothing and returns
    // false.
    if (buttonName.compare(QLatin1String(m.button), Qt::CaseInsensitive) != 0) continue;
    QLineEdit* edit = Edit(m.edit);
    // An empty or non-numeric edit reads as 0 and becomes 1, and 300 becomes 255. The corrected
    // value is written back to the edit, and without an edit the distance is 1.
    const int distance = std::clamp(edit ? edit->text().toInt() : 1, 1, kMaxMoveDistance);
    if (edit) edit->setText(QString::number(distance));
    MacroEvent e;
    e.code = m.code;
    e.button = static_cast<uint8_t>(distance);
    return InsertEvent(e);
  }
  return false;
}

bool CMacroControlUI::IsConstantDelayChecked() const {
  auto* check = qobject_cast<QAbstractButton*>(Find(QStringLiteral("macro_check_time")));
  return check && check->isChecked();
}

// Locking makes the name tab and the row list ignore the mouse, disables both row edits, and swaps
// the start and stop buttons.
void CMacroControlUI::Lock(bool locked) {
  for (const char* name : {"macro_name_tab", "macro_action_list"})
    if (QWidget* w = Find(QString::fromLatin1(name))) w->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
  for (const char* name : {"macro_tab_macroaction_edit", "macro_tab_macrodelay_edit"})
    if (QWidget* w = Find(QString::fromLatin1(name))) w->setEnabled(!locked);
  if (QWidget* w = Find(QStringLiteral("macro_btn_starredio"))) w->setVisible(!locked);
  if (QWidget* w = Find(QStringLiteral("macro_btn_stopredio"))) w->setVisible(locked);
  if (QWidget* w = Find(QStringLiteral("macro_recording_label"))) w->setVisible(locked);
}

void CMacroControlUI::StartRecording(MacroRecorder::Mode mode, MacroRecorder::DelayMode delayMode,
                                     bool* fixedClamped) {
  // Does nothing without a selected macro or while already recording, so a second start cannot
  // reset the recorder.
  if (GetSelectedMacro() < 0 || m_recording) return;
  bool clamped = false;
  if (QLineEdit* e = Edit("macro_fixed_time_edit")) {
    const QString text = e->text().trimmed();
    // An empty edit keeps the current fixed delay. The typed value is clamped to -1..999999 before
    // the int cast, and the recorder decides the delay it actually uses.
    const long long wanted = text.isEmpty() ? m_fixedDelay : text.toLongLong();
    m_recorder.Start(mode, delayMode, static_cast<int>(std::clamp<long long>(wanted, -1, 999999)), m_rows,
                     m_selectedRow, &clamped);
    // The recorder's accepted delay becomes the editor's fixed delay, which InsertEvent also uses,
    // and it is shown in the edit.
    m_fixedDelay = m_recorder.FixedDelay();
    e->setText(QString::number(m_fixedDelay));
    e->setCursorPosition(static_cast<int>(e->text().size()));
  } else {
    m_recorder.Start(mode, delayMode, m_fixedDelay, m_rows, m_selectedRow, &clamped);
  }
  // A correction is reported only in constant delay mode, where the fixed value is actually used.
  if (fixedClamped) *fixedClamped = clamped && delayMode == MacroRecorder::DelayMode::Constant;
  m_recording = true;
  Lock(true);
}

MacroRecorder::Outcome CMacroControlUI::RecordKey(int row, uint8_t button, bool down) {
  if (!m_recording) return MacroRecorder::Outcome::Ignored;
  // The recorder works on its own copy of the rows, so after every event its rows and selection
  // are copied back and redrawn.
  const auto outcome = m_recorder.OnKey(row, button, down);
  m_rows = m_recorder.Rows();
  m_selectedRow = m_recorder.Selected();
  ShowRows();
  return outcome;
}

MacroRecorder::Outcome CMacroControlUI::RecordButton(uint8_t bit, bool down) {
  if (!m_recording) return MacroRecorder::Outcome::Ignored;
  const auto outcome = m_recorder.OnButton(bit, down);
  m_rows = m_recorder.Rows();
  m_selectedRow = m_recorder.Selected();
  ShowRows();
  return outcome;
}

// Takes the recorder's final rows and selection, then unlocks before redrawing. The rows stay
// unsaved until SaveMacro.
void CMacroControlUI::StopRecording() {
  if (!m_recording) return;
  m_recorder.Stop();
  m_rows = m_recorder.Rows();
  m_selectedRow = m_recorder.Selected();
  m_recording = false;
  Lock(false);
  ShowRows();
}

}  // namespace editors

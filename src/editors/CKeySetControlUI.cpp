/*
 * Builds the key-assignment editor from a layout, fills its combos and key picker, and converts
 * between a key code and the widget state through KeyCodePacking. ShowCode unpacks a code into
 * fields and pushes them to the widgets; ReadFields collects the fields back and BuildCode packs
 * them. Widgets are looked up by object name on every use, so a step does nothing for a widget the
 * layout lacks. FillMacroNames sets the macro count that both Show and Build receive.
 */
#include "editors/CKeySetControlUI.h"

#include <algorithm>
#include <vector>
#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editors/KeyFunctionTables.h"
#include "editors/KeyNaming.h"
#include "editors/KeyTables.h"
#include "ui/ControlName.h"
#include "ui/DialogBuilder.h"
#include "ui/FitColumns.h"
#include "ui/NotifyPump.h"
#include "ui/OptionGroup.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

namespace editors {

namespace {
using profiles::KeyCode;

// The device type for which SetDeviceKind removes the gun-key and DPI categories.
constexpr int kKeyboardType = 1;
constexpr int kCategoryCount = 12;
constexpr int kGunKeys = 3;
constexpr const char* kFunctionCombo = "keyset_function_combo";
constexpr const char* kNameEdit = "keyset_keyboard_text_edit";
constexpr const char* kModifierPrefix = "key_ComBox_check_";
constexpr const char* kPickerPrefix = "keyboard_key_";
// Combo of each table category (index = category), nullptr for the others.
constexpr const char* kCategoryCombos[kCategoryCount] = {
    nullptr, "keyset_mousekey_combo", nullptr, nullptr, "keyset_mousedpi_combo", nullptr, nullptr,
    "keyset_media_combo", "keyset_system_combo", nullptr, "keyset_gunkey_combo", "keyset_combokey_combo"};
// Mouse buttons in table order: left, middle, right, forward, back.
constexpr const char* kMouseButtonTexts[] = {"mouse_key_left", "mouse_key_middle", "mouse_key_right",
                                             "mouse_key_forward", "mouse_key_back"};

QString Text(const QString& id) { return ui::ResourceManager::Instance().GetText(id); }
QString Text(const char* id) { return Text(QString::fromLatin1(id)); }

// Ties a number edit to the KeyFields member it holds, the category whose page it sits on, and the
// packing limit it belongs to.
struct NumberEdit {
  const char* name;
  int KeyFields::*field;
  int category;
  int maximum;
};
// WriteNumbers, ReadFields and NormaliseEdit all walk this table, filtered by category or by edit
// name.
constexpr NumberEdit kNumberEdits[] = {
    {"keyset_mouseswing_num_edit", &KeyFields::count, kCategorySwing, KeyCodePacking::kMaxCount},
    {"keyset_mouseswing_delay_edit", &KeyFields::delay, kCategorySwing, KeyCodePacking::kMaxNibble},
    {"keyset_mouseswing_speed_edit", &KeyFields::speed, kCategorySwing, KeyCodePacking::kMaxNibble},
    {"keyset_mousewheel_num_edit", &KeyFields::count, kCategoryWheel, KeyCodePacking::kMaxCount},
    {"keyset_mousewheel_delay_edit", &KeyFields::delay, kCategoryWheel, KeyCodePacking::kMaxNibble},
    {"keyset_mousewheel_speed_edit", &KeyFields::speed, kCategoryWheel, KeyCodePacking::kMaxNibble},
    {"keyset_mousefire_interval_edit", &KeyFields::interval, kCategoryRapidFire, KeyCodePacking::kMaxByte},
    {"keyset_mousefire_num_edit", &KeyFields::shots, kCategoryRapidFire, KeyCodePacking::kMaxByte},
    {"keyset_macro_cycle_edit", &KeyFields::repeat, kCategoryMacro, KeyCodePacking::kMaxByte},
};
}  // namespace

CKeySetControlUI::CKeySetControlUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }

// A fresh lookup on each call; the casts below give nullptr when the name is absent or the widget
// is of another type.
QWidget* CKeySetControlUI::Find(const QString& name) const { return ui::PaintManager::FindSubControlByName(this, name); }
QComboBox* CKeySetControlUI::Combo(const char* name) const {
  return qobject_cast<QComboBox*>(Find(QString::fromLatin1(name)));
}
QLineEdit* CKeySetControlUI::Edit(const char* name) const {
  return qobject_cast<QLineEdit*>(Find(QString::fromLatin1(name)));
}

bool CKeySetControlUI::Build(QString* why) {
  // A second Build returns at once, so the layout, combos and validators are not created twice.
  if (m_built) return true;
  ui::DialogBuilder builder;
  QWidget* root = builder.Create(QString::fromLatin1(kLayout), this, why);
  if (!root) return false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  m_built = true;
  FillCombos();
  BuildPicker();
  for (const NumberEdit& e : kNumberEdits)
    if (QLineEdit* edit = Edit(e.name)) edit->setValidator(new QIntValidator(0, 999, edit));
  // -1 never equals the repeat item, so the cycle row starts hidden; the three save buttons start
  // disabled.
  ShowMacroMode(-1);
  EnableButtons(false);
  return true;
}

void CKeySetControlUI::FillCombos() {
  if (QComboBox* c = Combo(kFunctionCombo)) {
    c->clear();
    // Each item carries its category number as text in its data, so lookups still work after
    // SetDeviceKind removes items.
    for (int i = 0; i < kCategoryCount; ++i)
      c->addItem(Text(QStringLiteral("keyset_category_%1").arg(i)), QString::number(i));
  }
  auto fill = [this](const char* name, const QStringList& texts) {
    if (QComboBox* c = Combo(name)) {
      c->clear();
      c->addItems(texts);
      // No item starts selected, so a combo shows nothing until a code is shown.
      c->setCurrentIndex(-1);
    }
  };
  auto names = [](std::span<const KeyCode> table) {
    QStringList out;
    for (const KeyCode& code : table) out << KeyNaming::Name(code);
    return out;
  };
  QStringList buttons;
  for (const char* id : kMouseButtonTexts) buttons << Text(id);
  fill("keyset_mousekey_combo", buttons);
  const QStringList directions = {Text("keyset_direction_0"), Text("keyset_direction_1")};
  fill("keyset_mouseswing_combo", directions);
  fill("keyset_mousewheel_combo", directions);
  fill("keyset_mousedpi_combo", {Text("keyset_dpi_1"), Text("keyset_dpi_2"), Text("keyset_dpi_3")});
  fill("keyset_media_combo", names(KeyFunctionTables::Media()));
  fill("keyset_system_combo", names(KeyFunctionTables::System()));
  fill("keyset_combokey_combo", names(KeyFunctionTables::Combinations()));
  QStringList modes;
  // One text per macro mode, up to and including the repeat item.
  for (int i = 0; i <= KeyCodePacking::kRepeatItem; ++i) modes << Text(QStringLiteral("keyset_macro_mode_%1").arg(i));
  fill("keyset_macro_over_combo", modes);
  QStringList guns;
  for (int i = 0; i < kGunKeys; ++i) guns << Text(QStringLiteral("keyset_gunkey_%1").arg(i));
  fill("keyset_gunkey_combo", guns);
  // The macro combo starts empty; FillMacroNames supplies its names.
  fill("keyset_macro_combo", {});
}

void CKeySetControlUI::BuildPicker() {
  QWidget* picker = Find(QStringLiteral("keyset_keyboard_picker"));
  if (!picker) return;
  // The options scroll inside a fixed band, so the key picture above keeps its room.
  auto* outer = new QVBoxLayout(picker);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(picker);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(kPickerHeight);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  const auto& rows = KeyTables::Names();
  std::vector<QWidget*> options;
  // Option i takes its text from name row i; the text is also stored as userdata, which
  // SelectKeyButton copies into the name edit.
  for (int i = 0; i < kPickerOptions; ++i) {
    auto* option = new QPushButton(content);
    option->setObjectName(ui::ControlName::Make(kPickerPrefix, i));
    const QString name = Text(rows[static_cast<size_t>(i)].textKey);
    option->setText(name);
    option->setToolTip(name);
    option->setProperty("userdata", name);
    option->setProperty("role", QStringLiteral("option"));
    option->setProperty("compact", true);
    option->setCheckable(true);
    // Checkable, auto-exclusive buttons in the same parent behave as one radio group.
    option->setAutoExclusive(true);
    option->setFocusPolicy(Qt::NoFocus);
    option->setFixedSize(kPickerOptionWidth, kPickerOptionHeight);
    options.push_back(option);
  }
  scroll->setWidget(content);
  // As many columns as the host's width holds: the page and the mouse's narrower panel.
  new ui::FitColumns(scroll->viewport(), grid, std::move(options), kPickerOptionWidth);
  ui::NotifyPump::Attach(picker);
}

// The type is stored whatever it is, but only the keyboard type removes items. A later call with
// another type does not put them back.
void CKeySetControlUI::SetDeviceKind(int type) {
  m_deviceType = type;
  QComboBox* c = Combo(kFunctionCombo);
  if (!c || type != kKeyboardType) return;
  for (const int hidden : {kCategoryGunKey, kCategoryDpi}) {
    const int at = c->findData(QString::number(hidden));
    if (at >= 0) c->removeItem(at);
  }
}

// Both codes are stored and the assignment is marked present before the current code is shown.
void CKeySetControlUI::SetAssignment(KeyCode current, KeyCode fallback) {
  m_current = current;
  m_default = fallback;
  m_hasAssignment = true;
  ShowCode(current);
}

int CKeySetControlUI::SelectedCategory() const {
  QComboBox* c = Combo(kFunctionCombo);
  // No selection, or data that isn't a number, gives kCategoryNone.
  if (!c || c->currentIndex() < 0) return kCategoryNone;
  bool ok = false;
  const int category = c->currentData().toString().toInt(&ok);
  return ok ? category : kCategoryNone;
}

void CKeySetControlUI::SelectCategoryItem(int category) {
  QComboBox* c = Combo(kFunctionCombo);
  QWidget* panel = Find(QStringLiteral("keyset_layout"));
  // A category that isn't in the combo, such as one removed for keyboards, clears the selection
  // and hides the whole panel, leaving the page stack where it was.
  const int at = c ? c->findData(QString::number(category)) : -1;
  if (c) c->setCurrentIndex(at);
  if (panel) panel->setVisible(at >= 0);
  // The page index is the category number itself.
  if (auto* pages = qobject_cast<QStackedWidget*>(Find(QStringLiteral("function_switch_tablayout"))))
    if (at >= 0) pages->setCurrentIndex(category);
}

void CKeySetControlUI::ShowCode(KeyCode code) {
  KeyCode held = code;
  // Show may hand back a code it can display in held; m_current takes that code only when the
  // current assignment is the one shown.
  const KeyFields f = KeyCodePacking::Show(code, m_macroCount, &held);
  if (code == m_current) m_current = held;
  ShowFields(f);
  SelectCategoryItem(f.category);
}

void CKeySetControlUI::ShowFields(const KeyFields& f) {
  // Only the shown category's combo gets its item; every other category combo is cleared to -1.
  for (int c = 0; c < kCategoryCount; ++c)
    if (kCategoryCombos[c])
      if (QComboBox* combo = Combo(kCategoryCombos[c])) combo->setCurrentIndex(c == f.category ? f.item : -1);
  // Both direction combos take the same direction, whichever category is shown.
  for (const char* name : {"keyset_mouseswing_combo", "keyset_mousewheel_combo"})
    if (QComboBox* combo = Combo(name)) combo->setCurrentIndex(f.direction);
  // Only the numbered categories rewrite their edits; for the others the edit texts stay as they
  // were.
  if (f.category == kCategorySwing || f.category == kCategoryWheel || f.category == kCategoryRapidFire ||
      f.category == kCategoryMacro)
    WriteNumbers(f);
  // A modifier option is checked only for a keyboard key; every option is unchecked otherwise.
  for (int i = 0; i < KeyCodePacking::kModifierOptions; ++i)
    ui::OptionGroup::SetChecked(qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kModifierPrefix, i))),
                                f.category == kCategoryKeyboardKey && i == f.modifier);
  if (QLineEdit* name = Edit(kNameEdit)) {
    // A negative name row leaves the name edit empty.
    const bool named = f.category == kCategoryKeyboardKey && f.nameRow >= 0;
    name->setText(named ? Text(KeyTables::Names()[static_cast<size_t>(f.nameRow)].textKey) : QString());
  }
  // The picker is always cleared rather than matched to the shown name.
  for (int i = 0; i < kPickerOptions; ++i)
    ui::OptionGroup::SetChecked(qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kPickerPrefix, i))), false);
  if (QComboBox* macro = Combo("keyset_macro_combo")) macro->setCurrentIndex(f.macro);
  if (QComboBox* mode = Combo("keyset_macro_over_combo")) mode->setCurrentIndex(f.macroMode);
  // The cycle row appears only for a macro whose mode is the repeat item.
  ShowMacroMode(f.category == kCategoryMacro ? f.macroMode : -1);
}

void CKeySetControlUI::WriteNumbers(const KeyFields& f) {
  for (const NumberEdit& e : kNumberEdits) {
    if (e.category != f.category) continue;
    if (QLineEdit* edit = Edit(e.name)) edit->setText(QString::number(f.*e.field));
  }
}

int CKeySetControlUI::NameRow() const {
  QLineEdit* edit = Edit(kNameEdit);
  const QString text = edit ? edit->text().trimmed() : QString();
  // The text "Null" counts as no name, the same as empty text.
  if (text.isEmpty() || text == QLatin1String("Null")) return -1;
  const auto& rows = KeyTables::Names();
  // Only the first kSearchRows rows are compared, against their displayed text; the first match
  // wins.
  for (int i = 0; i < KeyTables::kSearchRows; ++i)
    if (Text(rows[static_cast<size_t>(i)].textKey) == text) return i;
  // -2 marks text that matches no row; BuildCode reports it as UnknownName.
  return -2;
}

KeyFields CKeySetControlUI::ReadFields() const {
  KeyFields f;
  f.category = SelectedCategory();
  if (f.category >= 0 && f.category < kCategoryCount && kCategoryCombos[f.category])
    if (QComboBox* combo = Combo(kCategoryCombos[f.category])) f.item = combo->currentIndex();
  const char* direction = f.category == kCategoryWheel ? "keyset_mousewheel_combo" : "keyset_mouseswing_combo";
  // The wheel category reads its own direction combo and every other category reads the swing one;
  // no selection counts as direction 0.
  if (QComboBox* combo = Combo(direction)) f.direction = std::max(combo->currentIndex(), 0);
  for (const NumberEdit& e : kNumberEdits) {
    if (e.category != f.category) continue;
    // Text that isn't a number reads as 0 through toInt.
    if (QLineEdit* edit = Edit(e.name)) f.*e.field = edit->text().toInt();
  }
  // -1 when no modifier option is checked; if several are checked, the last one wins.
  f.modifier = -1;
  for (int i = 0; i < KeyCodePacking::kModifierOptions; ++i)
    if (auto* option = qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kModifierPrefix, i))))
      if (option->isChecked()) f.modifier = i;
  f.nameRow = NameRow();
  if (QComboBox* macro = Combo("keyset_macro_combo")) f.macro = macro->currentIndex();
  if (QComboBox* mode = Combo("keyset_macro_over_combo")) f.macroMode = mode->currentIndex();
  return f;
}

CKeySetControlUI::BuildResult CKeySetControlUI::BuildCode(KeyCode* code) {
  KeyFields f = ReadFields();
  // An unknown key name is reported before packing, so it isn't mistaken for an incomplete code.
  if (f.category == kCategoryKeyboardKey && f.nameRow == -2) return BuildResult::UnknownName;
  const std::optional<KeyCode> built = KeyCodePacking::Build(f, m_macroCount);
  // The selected category's edits are rewritten from the values read, so text such as "007" shows
  // as 7, whether or not packing succeeded.
  WriteNumbers(f);
  if (!built) return BuildResult::Incomplete;
  // code may be null when the caller only needs the result.
  if (code) *code = *built;
  return BuildResult::Built;
}

void CKeySetControlUI::NormaliseEdit(const QString& name) {
  for (const NumberEdit& e : kNumberEdits) {
    // Names match without regard to case. The value is clamped on its own in a fresh KeyFields, so
    // only that field's limit from KeyCodePacking::Clamp affects it.
    if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) != 0) continue;
    QLineEdit* edit = Edit(e.name);
    if (!edit) return;
    KeyFields f;
    f.*e.field = edit->text().toInt();
    KeyCodePacking::Clamp(f);
    edit->setText(QString::number(f.*e.field));
  }
}

void CKeySetControlUI::FillMacroNames(const QStringList& names) {
  // The count is set even when the combo is missing; ShowCode and BuildCode pass it to the
  // packing.
  m_macroCount = static_cast<int>(names.size());
  if (QComboBox* c = Combo("keyset_macro_combo")) {
    c->clear();
    c->addItems(names);
    c->setCurrentIndex(-1);
  }
}

void CKeySetControlUI::RemoveMacroName(int index) {
  QComboBox* c = Combo("keyset_macro_combo");
  if (!c || index < 0 || index >= c->count()) return;
  c->removeItem(index);
  // The count follows the combo's size after the removal.
  m_macroCount = c->count();
}

void CKeySetControlUI::RenameMacroName(int index, const QString& name) {
  QComboBox* c = Combo("keyset_macro_combo");
  if (c && index >= 0 && index < c->count()) c->setItemText(index, name);
}

void CKeySetControlUI::OpenCategory(int category) {
  // A category outside the page stack leaves the page unchanged.
  if (auto* pages = qobject_cast<QStackedWidget*>(Find(QStringLiteral("function_switch_tablayout"))))
    if (category >= 0 && category < pages->count()) pages->setCurrentIndex(category);
  // Only the keyboard-key page is reset, by clearing the name and unchecking every modifier
  // option.
  if (category != kCategoryKeyboardKey) return;
  if (QLineEdit* name = Edit(kNameEdit)) name->clear();
  for (int i = 0; i < KeyCodePacking::kModifierOptions; ++i)
    ui::OptionGroup::SetChecked(qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kModifierPrefix, i))),
                                false);
}

void CKeySetControlUI::ShowMacroMode(int item) {
  if (QWidget* cycle = Find(QStringLiteral("keyset_macro_cycle_layout")))
    cycle->setVisible(item == KeyCodePacking::kRepeatItem);
}

void CKeySetControlUI::SelectKeyButton(int index) {
  for (int i = 0; i < kPickerOptions; ++i)
    ui::OptionGroup::SetChecked(qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kPickerPrefix, i))),
                                i == index);
  // Any index, even one outside the picker, unchecks all the other options; the name is copied
  // only when the option exists.
  QWidget* option = Find(ui::ControlName::Make(kPickerPrefix, index));
  if (QLineEdit* name = Edit(kNameEdit); name && option) name->setText(option->property("userdata").toString());
}

void CKeySetControlUI::SelectModifier(int option) {
  for (int i = 0; i < KeyCodePacking::kModifierOptions; ++i)
    ui::OptionGroup::SetChecked(qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kModifierPrefix, i))),
                                i == option);
}

void CKeySetControlUI::CaptureRow(int row) {
  // Negative rows and rows at or past kSearchRows are ignored.
  if (row < 0 || row >= KeyTables::kSearchRows) return;
  SelectCategoryItem(kCategoryKeyboardKey);
  // A modifier row only sets the option and clears the name; row 5, for example, selects option 5
  // % 4 + 1 = 2.
  if (row < KeyTables::kModifierRows) {
    // Ctrl 1, Shift 2, Alt 3, Win 4; right-hand keys select the same options.
    SelectModifier(row % 4 + 1);
    if (QLineEdit* name = Edit(kNameEdit)) name->clear();
    return;
  }
  // A plain key keeps a modifier already chosen, and selects option 0 only when none is checked.
  bool anyModifier = false;
  for (int i = 0; i < KeyCodePacking::kModifierOptions; ++i)
    if (auto* o = qobject_cast<QAbstractButton*>(Find(ui::ControlName::Make(kModifierPrefix, i))))
      anyModifier = anyModifier || o->isChecked();
  if (!anyModifier) SelectModifier(0);
  ShowKeyName(KeyTables::Names()[static_cast<size_t>(row)].textKey);
}

void CKeySetControlUI::ShowKeyName(const char* textId) {
  if (QLineEdit* name = Edit(kNameEdit)) name->setText(Text(textId));
}

void CKeySetControlUI::EnableButtons(bool on) {
  // Save, cancel and profile-save are switched together.
  for (const char* name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
    if (QWidget* b = Find(QString::fromLatin1(name))) b->setEnabled(on);
}

}  // namespace editors

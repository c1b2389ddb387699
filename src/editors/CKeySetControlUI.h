#pragma once
// The key assignment editor: shows the code of the key picked on the key
// map and builds a new code from the user's choices. It never stores or
// sends anything itself: the main window asks it for the built code and
// hands that to the device through the device's virtual operations.
#include <QStringList>
#include <QWidget>
#include <optional>

#include "editors/KeyCodePacking.h"
#include "profiles/KeyCode.h"

class QComboBox;
class QLineEdit;

namespace editors {

class CKeySetControlUI : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kLayout = "XML\\CustomControlXML\\KeySetControl.xml";
  static constexpr const char* kItemName = "KeySetControlItem";
  // Options of the on-screen key picker: the rows the name search knows.
  static constexpr int kPickerOptions = 113;
  static constexpr int kPickerHeight = 96;
  static constexpr int kPickerOptionWidth = 76;
  static constexpr int kPickerOptionHeight = 26;

  // What a build gave.
  enum class BuildResult { Built, Incomplete, UnknownName };

  explicit CKeySetControlUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("KeySetControl"); }

  // Loads the children (once); false with a reason when the layout is missing.
  bool Build(QString* why = nullptr);

  // Device type code: the keyboard (1) is not offered DPI and gun keys.
  void SetDeviceKind(int type);
  // Current and default code of the picked key; shows the current one.
  void SetAssignment(profiles::KeyCode current, profiles::KeyCode fallback);
  void ShowCode(profiles::KeyCode code);
  void ShowDefault() { ShowCode(m_default); }
  void ShowCurrent() { ShowCode(m_current); }
  // Reads the controls; on Built the code is in `code`. Clamped edits are
  // rewritten. The code becomes the current one only once it was stored.
  BuildResult BuildCode(profiles::KeyCode* code);
  void AcceptCurrent(profiles::KeyCode code) { m_current = code; }
  profiles::KeyCode Current() const { return m_current; }
  profiles::KeyCode Default() const { return m_default; }
  bool HasAssignment() const { return m_hasAssignment; }

  void FillMacroNames(const QStringList& names);
  void RemoveMacroName(int index);
  void RenameMacroName(int index, const QString& name);
  int MacroCount() const { return m_macroCount; }

  // A category chosen in the function combo: its page, and for the keyboard
  // key an empty choice. Nothing is built.
  void OpenCategory(int category);
  // The play mode combo changed: the repeat panel follows item 4.
  void ShowMacroMode(int item);
  // Key picker option N: selected, its name into the text edit.
  void SelectKeyButton(int index);
  // Modifier option N (0..4) selected.
  void SelectModifier(int option);
  // The key of a name-table row (key capture): a modifier row selects its
  // option and empties the name, another key shows its name.
  void CaptureRow(int row);
  // The translated name of a text id into the text edit.
  void ShowKeyName(const char* textId);
  void EnableButtons(bool on);
  // The clamped value of an edit written back (after it lost the focus).
  void NormaliseEdit(const QString& name);

  // The category selected in the function combo; kCategoryNone when none.
  int SelectedCategory() const;
  QWidget* Find(const QString& name) const;

 private:
  QComboBox* Combo(const char* name) const;
  QLineEdit* Edit(const char* name) const;
  void FillCombos();
  void BuildPicker();
  void SelectCategoryItem(int category);
  void ShowFields(const KeyFields& f);
  KeyFields ReadFields() const;
  void WriteNumbers(const KeyFields& f);
  // Row of the name in the text edit: -1 when empty or "Null", -2 when no row has that name.
  int NameRow() const;

  bool m_built = false;
  bool m_hasAssignment = false;
  int m_deviceType = 0;
  int m_macroCount = 0;
  profiles::KeyCode m_current;
  profiles::KeyCode m_default;
};

}  // namespace editors

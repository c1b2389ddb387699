#pragma once
// The macro editor of a device page: the device's macro list and the event
// rows of the selected macro, with row moves, inserts and recording. Files
// are kept by MacroStore; the editor returns results that the main window
// turns into messages, and asks nothing itself.
#include <QElapsedTimer>
#include <QWidget>
#include <memory>

#include "editors/MacroRecorder.h"
#include "editors/MacroStore.h"

class QListWidget;
class QLineEdit;

namespace editors {

class CMacroControlUI : public QWidget {
  Q_OBJECT
 public:
  using Result = MacroStore::Result;
  static constexpr const char* kLayout = "XML\\CustomControlXML\\MacroControl.xml";
  static constexpr const char* kItemName = "MacroControlItem";
  static constexpr int kMaxMoveDistance = 255;

  explicit CMacroControlUI(QWidget* parent = nullptr);
  ~CMacroControlUI() override;
  QString GetClass() const { return QStringLiteral("MacroSetControlUI"); }

  bool Build(QString* why = nullptr);
  void SetFolder(const QString& folder);
  void LoadMacroList();
  QStringList MacroNames() const { return m_store ? m_store->Names() : QStringList(); }
  int GetSelectedMacro() const;
  void SelectMacro(int index);
  int MacroCount() const { return m_store ? m_store->Count() : 0; }

  Result AddMacro();
  Result RenameMacro(const QString& name);
  Result DeleteMacro(const std::vector<std::string>& profilePaths, std::vector<std::string>* changed);
  Result ImportMacro(const QString& path);
  Result ExportMacro(const QString& path) const;
  // Writes the rows; `trimmed` says whether rows beyond the limit were dropped.
  Result SaveMacro(bool* trimmed = nullptr);
  void CancelEdit() { SelectMacro(GetSelectedMacro()); }
  QString SelectedName() const;
  QString NameEditText() const;
  void RestoreNameEdit();

  // Row operations on the screen (saved by SaveMacro).
  void MoveUp();
  void MoveDown();
  void MoveTop();
  void MoveBottom();
  void DeleteRow();
  void DeleteAllRows();
  // Inserts after the selected row (after the first when none is selected)
  // with the fixed delay; false at the row limit.
  bool InsertEvent(MacroEvent event);
  // A move of the distance in the named edit (clamped to 1..255).
  bool InsertMove(const QString& buttonName);
  // The delay edit of the selected row applied (an empty edit is 10).
  void ApplyDelayEdit();
  void SelectRow(int row);

  // Recording. `fixedClamped` says the fixed-delay edit had to be corrected.
  void StartRecording(MacroRecorder::Mode mode, MacroRecorder::DelayMode delayMode, bool* fixedClamped);
  // The recorder's answer to one event; the rows shown follow.
  MacroRecorder::Outcome RecordKey(int row, uint8_t button, bool down);
  MacroRecorder::Outcome RecordButton(uint8_t bit, bool down);
  void StopRecording();
  bool IsRecording() const { return m_recording; }
  bool IsConstantDelayChecked() const;
  const std::vector<MacroEvent>& Rows() const { return m_rows; }
  int SelectedRow() const { return m_selectedRow; }
  QWidget* Find(const QString& name) const;

 private:
  void ShowRows();
  void ShowRow(int row);
  QString RowText(const MacroEvent& e) const;
  QString EventName(const MacroEvent& e) const;
  void Lock(bool locked);
  void EnablePanels();
  QListWidget* NameList() const;
  QListWidget* RowList() const;
  QLineEdit* Edit(const char* name) const;

  bool m_built = false;
  bool m_recording = false;
  std::unique_ptr<MacroStore> m_store;
  std::vector<MacroEvent> m_rows;
  int m_selectedRow = -1;
  uint16_t m_fixedDelay = MacroRecorder::kDefaultFixedDelay;
  QElapsedTimer m_clock;
  MacroRecorder m_recorder;
};

}  // namespace editors

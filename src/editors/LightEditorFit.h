#pragma once
// Folds the lighting editor's wide rows when its host gives it less width than
// they need (the mouse page puts its picture beside the editor): brightness
// goes over speed, a palette under its title, and the preset colours (and the
// music colour choices) move to rows under their edits.
// Unfolds again when the room comes back. Widgets move between layouts only;
// names, notifications and values stay as they are.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace editors {

class LightEditorFit : public QObject {
 public:
  explicit LightEditorFit(QWidget* editor);
  // Follows the width the editor's host offers (a scroll area's viewport keeps the editor
  // at its minimum width however narrow it gets, so the host is what tells).
  void Watch(QWidget* host);
  void Fit(int width);
  bool IsFolded() const { return m_folded; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // One wide row: the controls that move, each with its place in the row.
  struct WideRow {
    QPointer<QWidget> row;
    QPointer<QWidget> presets;  // the row under it, made on the first fold
    int perLine = 1;
    std::vector<std::pair<QPointer<QWidget>, int>> moved;
  };
  void Fold(bool folded);
  void FoldRow(WideRow& r, bool folded);

  QWidget* m_editor;
  QPointer<QWidget> m_host;
  int m_wideWidth = 0;  // what the unfolded rows need, measured before the first fold
  bool m_folded = false;
  std::vector<WideRow> m_rows;
};

}  // namespace editors

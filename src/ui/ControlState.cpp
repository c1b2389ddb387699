/*
 * Builds one space-separated line of key=value words for a control. Text, checked and value words
 * are added only for the widget kinds that have them.
 */
#include "ui/ControlState.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {
// Quotes and line ends stay inside the one line.
QString Quoted(QString text) {
  // Backslashes are escaped first, so the backslashes added for quotes and newlines are not
  // doubled; say "hi" becomes "say \"hi\"".
  text.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
  return '"' + text + '"';
}
}  // namespace

QString ControlState::Describe(const QWidget* control) {
  // A null control gives an empty line rather than any words.
  if (!control) return {};
  QStringList words;
  words << QString("visible=%1").arg(control->isVisible() ? 1 : 0);
  words << QString("enabled=%1").arg(control->isEnabled() ? 1 : 0);
  // x and y are the centre in global screen coordinates, while w and h are the widget's own size.
  const QPoint centre = control->mapToGlobal(control->rect().center());
  words << QString("x=%1 y=%2 w=%3 h=%4").arg(centre.x()).arg(centre.y()).arg(control->width()).arg(control->height());
  // These casts are independent checks, not else-if; the listed widget kinds do not inherit from
  // one another, so each gets at most one text word.
  if (auto* label = qobject_cast<const QLabel*>(control)) words << "text=" + Quoted(label->text());
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) words << "text=" + Quoted(edit->text());
  if (auto* edit = qobject_cast<const QTextEdit*>(control)) words << "text=" + Quoted(edit->toPlainText());
  if (auto* combo = qobject_cast<const QComboBox*>(control)) words << "text=" + Quoted(combo->currentText());
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    words << "text=" + Quoted(button->text());
    // The checked word appears only for checkable buttons, so a plain push button has none.
    if (button->isCheckable()) words << QString("checked=%1").arg(button->isChecked() ? 1 : 0);
  }
  // Sliders, scroll bars and dials all derive from QAbstractSlider and report their value.
  if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) words << QString("value=%1").arg(slider->value());
  return words.join(' ');
}

}  // namespace ui

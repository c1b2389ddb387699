#pragma once
// The program's open-file and save-file questions. Tests answer them without
// a user through one hook, as they answer message windows; end-to-end scripts
// through the file named by CORVANE_FILE_DIALOG_ANSWERS, whose first line is
// taken (and removed) at each question: a path, or an empty line to cancel.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

class FileDialog {
 public:
  static constexpr char kAnswersVariable[] = "CORVANE_FILE_DIALOG_ANSWERS";

  // Gets the dialog's filter; returns the chosen path, or an empty text for
  // a cancelled dialog. An empty function removes the hook.
  using AnswerHook = std::function<QString(const QString& filter)>;
  static void SetAnswerHook(AnswerHook hook);

  // The chosen file, or empty when the user cancelled.
  static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& initialName = QString());
  // The file to write, with `defaultSuffix` added when the name has none; the
  // dialog asks before an existing file is replaced. Empty when cancelled.
  static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix);

  // The first line of the answers file, removed from it; false when the variable is unset or the file is empty.
  static bool TakeScriptedAnswer(QString* answer);
};

}  // namespace ui

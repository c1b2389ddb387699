#pragma once
// The program's open-file and save-file questions. Qt's own widget dialog
// asks the user; tests answer through one static hook, as they answer
// message windows, and end-to-end scripts through a file of answers named
// by CORVANE_FILE_DIALOG_ANSWERS (one path per line, an empty line cancels;
// each question takes the next line, so a script may append lines while the
// program runs; a question asked while no line is left is cancelled and uses
// no line).
#include <QString>
#include <functional>

class QWidget;

namespace ui {

class FileDialog {
 public:
  static constexpr const char* kAnswersVariable = "CORVANE_FILE_DIALOG_ANSWERS";

  enum class Mode { Open, Save };
  struct Request {
    Mode mode = Mode::Open;
    QString title;
    QString filter;         // Qt form: "Profile Files (*.json)"
    QString defaultSuffix;  // without the dot; added to a saved name that has no suffix
    QString initialName;
  };

  // Returns the chosen path, or an empty text for a cancelled dialog. An
  // empty function removes the hook.
  using AnswerHook = std::function<QString(const Request& request)>;
  static void SetAnswerHook(AnswerHook hook);
  // Asked before an answer from the hook or the answers file replaces an
  // existing file; true lets it. Qt's dialog asks by itself. Without a
  // question installed, existing files are replaced.
  using OverwriteQuestion = std::function<bool(const QString& path)>;
  static void SetOverwriteQuestion(OverwriteQuestion question);

  // The chosen existing file, or empty when the user cancelled.
  static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& initialName = QString());
  // The chosen file name with the default suffix added when it had none;
  // empty when the user cancelled or declined to replace an existing file.
  static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix, const QString& initialName = QString());

  // Pure: `path` with ".suffix" added when its file name has no suffix.
  static QString WithDefaultSuffix(const QString& path, const QString& suffix);
  // Forgets how many lines of the answers file were used (tests).
  static void ResetAnswersFile();

 private:
  static QString Ask(QWidget* parent, const Request& request);
};

}  // namespace ui

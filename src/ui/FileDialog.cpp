/*
 * Answers file questions from one of three sources in order: the hook set by tests, else the next
 * line of the answers file named by the environment, else Qt's widget dialog. The hook, the
 * overwrite question and the count of used lines live in function-local statics shared by every
 * call. Scripted answers pass the same checks as a user's choice: an opened path must be an
 * existing file, and a saved one gets the default suffix and the overwrite question.
 */
#include "ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <optional>

Q_LOGGING_CATEGORY(lcFileDialog, "corvane.ui.filedialog", QtWarningMsg)

namespace ui {

namespace {
FileDialog::AnswerHook& Hook() {
  static FileDialog::AnswerHook hook;
  return hook;
}
FileDialog::OverwriteQuestion& Overwrite() {
  static FileDialog::OverwriteQuestion question;
  return question;
}
// The file is read again for every question, so this count alone carries the position within it.
int& AnswersUsed() {
  static int used = 0;
  return used;
}

// The next line of the answers file; nothing when no file is named. A file
// that ran out of lines cancels.
std::optional<QString> NextScriptedAnswer() {
  const QString path = qEnvironmentVariable(FileDialog::kAnswersVariable);
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  QStringList lines;
  // Reads at most 1 MiB; a file that cannot be opened yields no lines, so each question is
  // cancelled.
  if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    lines = QString::fromUtf8(file.read(1 << 20)).split(QLatin1Char('\n'));
  // A final newline leaves one empty piece that is not an answer.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  const int index = AnswersUsed();
  if (index >= lines.size()) {
    // Not used up: the line a script appends later answers the next question.
    qCWarning(lcFileDialog) << "answers file has no line" << index + 1 << "; cancelled";
    // An empty answer rather than nullopt, so Ask cancels instead of falling back to the dialog.
    return QString();
  }
  ++AnswersUsed();
  // Example: with lines "a.json" and "b.json", the first question gets a.json and the count
  // becomes 1, the second gets b.json, and a third cancels until a line is appended.
  return lines[index].trimmed();
}
}  // namespace

void FileDialog::SetAnswerHook(AnswerHook hook) { Hook() = std::move(hook); }
void FileDialog::SetOverwriteQuestion(OverwriteQuestion question) { Overwrite() = std::move(question); }
void FileDialog::ResetAnswersFile() { AnswersUsed() = 0; }

QString FileDialog::WithDefaultSuffix(const QString& path, const QString& suffix) {
  // Only the file name is checked: ("out", "json") gives "out.json", and "dir.v2/out" becomes
  // "dir.v2/out.json".
  if (path.isEmpty() || suffix.isEmpty()) return path;
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

QString FileDialog::Ask(QWidget* parent, const Request& request) {
  std::optional<QString> answer;
  // While a hook is set it is the only source, and the answers file is neither read nor advanced.
  if (const AnswerHook hook = Hook())
    answer = hook(request);
  else
    answer = NextScriptedAnswer();
  if (answer) {
    // An empty answer cancels, and a path that is not an existing regular file also gives empty,
    // matching the dialog's ExistingFile mode.
    if (request.mode == Mode::Open) return answer->isEmpty() || QFileInfo(*answer).isFile() ? *answer : QString();
    const QString path = WithDefaultSuffix(*answer, request.defaultSuffix);
    // Only scripted save answers reach the overwrite question; when none is installed, the
    // existing path is returned as is.
    if (!path.isEmpty() && QFileInfo::exists(path))
      if (const OverwriteQuestion question = Overwrite(); question && !question(path)) return QString();
    return path;
  }
  QFileDialog dialog(parent, request.title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilter(request.filter);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // The dialog always starts in the home folder; initialName, when set, preselects a file there.
  dialog.setDirectory(QDir::home());
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  if (request.mode == Mode::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // A rejected dialog or an empty selection gives the same empty result as a cancelled script.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  const QString chosen = dialog.selectedFiles().front();
  // WithDefaultSuffix leaves a path that already has a suffix alone, so it does not double the
  // suffix the dialog may have added.
  return request.mode == Mode::Save ? WithDefaultSuffix(chosen, request.defaultSuffix) : chosen;
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& initialName) {
  // Open requests carry no default suffix.
  return Ask(parent, {Mode::Open, title, filter, QString(), initialName});
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultSuffix, const QString& initialName) {
  return Ask(parent, {Mode::Save, title, filter, defaultSuffix, initialName});
}

}  // namespace ui

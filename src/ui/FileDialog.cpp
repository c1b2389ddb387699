#include "ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace ui {

namespace {
FileDialog::AnswerHook& Hook() {
  static FileDialog::AnswerHook hook;
  return hook;
}

// "Name(*.a;*.b)" as Qt writes filters: "Name (*.a *.b)".
QString QtFilter(const QString& filter) {
  QString f = filter;
  f.replace(';', ' ');
  return f;
}
}  // namespace

void FileDialog::SetAnswerHook(AnswerHook hook) { Hook() = std::move(hook); }

bool FileDialog::TakeScriptedAnswer(QString* answer) {
  const QString path = qEnvironmentVariable(kAnswersVariable);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = file.readAll();
  file.close();
  if (all.isEmpty()) return false;
  const qsizetype end = all.indexOf('\n');
  const QByteArray line = end < 0 ? all : all.left(end);
  QSaveFile rest(path);
  if (rest.open(QIODevice::WriteOnly)) {
    rest.write(end < 0 ? QByteArray() : all.mid(end + 1));
    rest.commit();
  }
  *answer = QString::fromUtf8(line).trimmed();
  return true;
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& initialName) {
  if (const AnswerHook hook = Hook()) return hook(filter);
  QString scripted;
  if (TakeScriptedAnswer(&scripted)) return scripted;
  const QString start = initialName.isEmpty() ? QDir::homePath() : QDir::home().filePath(initialName);
  return QFileDialog::getOpenFileName(parent, title, start, QtFilter(filter));
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultSuffix) {
  QString path;
  if (const AnswerHook hook = Hook()) {
    path = hook(filter);
  } else if (!TakeScriptedAnswer(&path)) {
    QFileDialog dialog(parent, title, QDir::homePath(), QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  }
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !defaultSuffix.isEmpty()) path += "." + defaultSuffix;
  return path;
}

}  // namespace ui

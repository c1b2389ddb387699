#include "ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace ui {

namespace {
FileDialog::AnswerHook& Hook() {
  static FileDialog::AnswerHook hook;
  return hook;
}
}  // namespace

void FileDialog::SetAnswerHook(AnswerHook hook) { Hook() = std::move(hook); }

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& initialName) {
  if (const AnswerHook hook = Hook()) return hook(filter);
  const QString start = initialName.isEmpty() ? QDir::homePath() : QDir::home().filePath(initialName);
  return QFileDialog::getOpenFileName(parent, title, start, filter);
}

}  // namespace ui

#pragma once
// The program's open-file question. Tests answer it without a user through
// one hook, as they answer message windows.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

class FileDialog {
 public:
  // Gets the dialog's filter; returns the chosen path, or an empty text for
  // a cancelled dialog. An empty function removes the hook.
  using AnswerHook = std::function<QString(const QString& filter)>;
  static void SetAnswerHook(AnswerHook hook);

  // The chosen file, or empty when the user cancelled.
  static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& initialName = QString());
};

}  // namespace ui

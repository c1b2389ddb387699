#pragma once
// Turns the Qt signals of standard widgets into notifications of the window
// they sit in: clicks "click", option toggles "selectchanged", slider values
// "valuechanged", drags "movevaluechanged", combo choices "itemselect", edit
// focus loss "killfocus", text edits "textchanged".
#include <QObject>

#include "ui/WindowMessages.h"

class QWidget;

namespace ui {

class NotifyPump : public QObject {
  Q_OBJECT
 public:
  // Connects every widget of the tree that is not yet connected.
  static void Attach(QWidget* root);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static NotifyPump* Instance();
  static void AttachOne(QWidget* w);
};

// Raises a notification from any control to its window (nothing when the
// control is not in a window with a paint manager).
void SendNotify(QWidget* control, const char* type, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace ui

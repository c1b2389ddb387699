#pragma once
// What a control shows, as one line of words: whether it is visible and
// enabled, the centre of it on the screen, its text, and its checked state or
// value where it has one. The main window's --query answer is made of these.
#include <QString>

class QWidget;

namespace ui {

class ControlState {
 public:
  // "visible=1 enabled=1 x=120 y=340 w=80 h=24 text="Off" checked=0 value=4"
  // (x and y the centre on the screen); fields a control does not have are left out.
  static QString Describe(const QWidget* control);
};

}  // namespace ui

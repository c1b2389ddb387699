#pragma once
// Named option groups: options that share a group name inside one window are
// mutually exclusive, wherever they sit in the control tree.
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace ui {

class OptionGroup {
 public:
  // Puts the option into the named group of the window it sits in (or of its
  // top-level ancestor while it is not in a window yet). An empty name takes
  // it out of any group. False for a null option.
  static bool Join(QAbstractButton* option, const QString& group);
  // The group of that name in the window of anyWidget; null when none exists.
  static QButtonGroup* Find(const QWidget* anyWidget, const QString& group);
  // The group name an option was given, empty when none.
  static QString GroupOf(const QAbstractButton* option);
  // Checks or clears an option without raising its signals; an exclusive
  // option (by its group or auto-exclusive) can be cleared too.
  static void SetChecked(QAbstractButton* option, bool checked);
};

}  // namespace ui

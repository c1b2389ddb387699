#pragma once
// Repeated controls are named prefix + decimal index ("key_" 7). A name splits
// at its last underscore; text after it that is not a number gives index 0.
#include <QString>

namespace ui {

struct ControlName {
  QString prefix;  // up to and including the last underscore; empty without one
  int index = 0;

  static ControlName Split(const QString& name) {
    ControlName out;
    const int pos = name.lastIndexOf('_');
    if (pos < 0) return out;
    out.prefix = name.left(pos + 1);
    bool ok = false;
    const int v = name.mid(pos + 1).toInt(&ok, 10);
    out.index = ok ? v : 0;
    return out;
  }
  static QString Make(const QString& prefix, int index) { return prefix + QString::number(index); }
};

}  // namespace ui

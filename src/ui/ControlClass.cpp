/*
 * Derives a control's class name from its declared "class" property or else its C++ class name.
 */
#include "ui/ControlClass.h"

#include <QVariant>
#include <QWidget>

namespace ui {

QString ClassOf(const QWidget* w) {
  const QString declared = w->property("class").toString();
  if (!declared.isEmpty()) return declared;
  QString name = QString::fromLatin1(w->metaObject()->className());
  // Without a namespace, lastIndexOf gives -1 and mid(0) keeps the whole name.
  name = name.mid(name.lastIndexOf(':') + 1);
  // A leading C is dropped only before an upper-case letter, so "Combo" stays as it is.
  if (name.size() > 1 && name[0] == 'C' && name[1].isUpper()) name.remove(0, 1);
  if (name.endsWith("UI")) name.chop(2);
  return name;
}

}  // namespace ui

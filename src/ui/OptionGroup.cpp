/*
 * Named option groups kept as QButtonGroup children of the window's host widget and found by the
 * prefixed object name. Join takes the option out of its old group, records the name, creates the
 * group on first use and makes the option checkable. SetChecked briefly turns exclusivity off so
 * an option can also be cleared.
 */
#include "ui/OptionGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalBlocker>
#include <QWidget>

#include "ui/PaintManager.h"

namespace ui {

namespace {
constexpr const char kGroupProperty[] = "ui_option_group";
constexpr const char kGroupPrefix[] = "ui_option_group:";

// Groups live on the window's host widget, so they die with the window.
QWidget* GroupHome(const QWidget* w) {
  if (PaintManager* pm = PaintManager::FromWidget(w)) {
    // Falls back to the top-level ancestor when there is no manager or its host is gone.
    if (pm->Host()) return pm->Host();
  }
  return w ? w->window() : nullptr;
}
}  // namespace

QButtonGroup* OptionGroup::Find(const QWidget* anyWidget, const QString& group) {
  QWidget* home = GroupHome(anyWidget);
  if (!home || group.isEmpty()) return nullptr;
  // Direct children only, so groups owned by widgets further down are never matched.
  return home->findChild<QButtonGroup*>(kGroupPrefix + group, Qt::FindDirectChildrenOnly);
}

bool OptionGroup::Join(QAbstractButton* option, const QString& group) {
  if (!option) return false;
  if (QButtonGroup* old = option->group()) old->removeButton(option);
  option->setProperty(kGroupProperty, group);
  if (group.isEmpty()) return true;
  QButtonGroup* g = Find(option, group);
  if (!g) {
    // Parented to the home widget, so the group is deleted with it.
    g = new QButtonGroup(GroupHome(option));
    g->setObjectName(kGroupPrefix + group);
    g->setExclusive(true);
  }
  // The option must be checkable for exclusivity to have any effect.
  option->setCheckable(true);
  g->addButton(option);
  return true;
}

QString OptionGroup::GroupOf(const QAbstractButton* option) {
  return option ? option->property(kGroupProperty).toString() : QString();
}

void OptionGroup::SetChecked(QAbstractButton* option, bool checked) {
  if (!option) return;
  QButtonGroup* group = option->group();
  // Signals of the option and its group stay blocked until the function returns.
  const QSignalBlocker blockOption(option);
  const QSignalBlocker blockGroup(group);
  const bool groupExclusive = group && group->exclusive();
  const bool autoExclusive = option->autoExclusive();
  // An exclusive group refuses to clear its checked button. With exclusivity off,
  // setChecked(false) takes effect, and both settings are restored afterwards.
  if (groupExclusive) group->setExclusive(false);
  option->setAutoExclusive(false);
  option->setChecked(checked);
  option->setAutoExclusive(autoExclusive);
  if (groupExclusive) group->setExclusive(true);
}

}  // namespace ui

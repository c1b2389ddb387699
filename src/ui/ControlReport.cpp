/*
 * Logs the screen centres of a window's named, visible buttons and combo boxes, and merges bursts
 * of requests into one delayed report per window through a property flag.
 */
#include "ui/ControlReport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcControls, "corvane.ui.controls", QtWarningMsg)

namespace ui {

namespace {
constexpr const char kPending[] = "ui_control_report_pending";
}

void ControlReport::Schedule(QWidget* window) {
  // A set pending flag means a report is already queued, so repeated requests within the delay
  // start no second timer.
  if (!lcControls().isDebugEnabled() || !window || window->property(kPending).toBool()) return;
  window->setProperty(kPending, true);
  // The guard covers the window being destroyed before the 150 ms timer fires.
  QPointer<QWidget> w(window);
  QTimer::singleShot(150, window, [w] {
    if (!w) return;
    w->setProperty(kPending, false);
    Report(w);
  });
}

void ControlReport::Report(const QWidget* window) {
  if (!window->isVisible()) return;
  for (const QWidget* c : window->findChildren<QWidget*>()) {
    // Unnamed and hidden widgets are skipped, and so are widgets of nested top-level windows
    // parented here.
    if (c->objectName().isEmpty() || !c->isVisible() || c->window() != window) continue;
    if (!qobject_cast<const QAbstractButton*>(c) && !qobject_cast<const QComboBox*>(c)) continue;
    const QPoint at = c->mapToGlobal(c->rect().center());
    qCDebug(lcControls).nospace().noquote()
        << "control " << c->objectName() << " at " << at.x() << " " << at.y() << " in " << window->objectName();
  }
}

}  // namespace ui

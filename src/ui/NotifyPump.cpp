/*
 * Turns signals and focus events of standard Qt widgets into notifications raised through the
 * PaintManager found above the widget. Attach walks a widget and all its descendants. A property
 * marks each connected widget, so repeated Attach calls never connect it twice. Line and text
 * editors also get the single shared pump as an event filter. SendNotify looks up the manager on
 * every call, so a widget moved to another window reports to the new one.
 */
#include "ui/NotifyPump.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "ui/PaintManager.h"

namespace ui {

namespace {
constexpr const char kAttached[] = "ui_pump_attached";
}

void SendNotify(QWidget* control, const char* type, WPARAM wParam, LPARAM lParam) {
  if (PaintManager* pm = PaintManager::FromWidget(control)) pm->SendNotify(control, QString::fromLatin1(type), wParam, lParam);
}

NotifyPump* NotifyPump::Instance() {
  // One instance for the process. It is never deleted, because widgets keep it as their event
  // filter.
  static NotifyPump* pump = new NotifyPump();
  return pump;
}

void NotifyPump::Attach(QWidget* root) {
  if (!root) return;
  AttachOne(root);
  // findChildren is recursive, so every descendant is covered, not only direct children.
  for (QWidget* w : root->findChildren<QWidget*>()) AttachOne(w);
}

void NotifyPump::AttachOne(QWidget* w) {
  // Widgets that opt out are never marked, so each later Attach checks them again.
  if (w->property(kAttached).toBool()) return;
  // Controls that raise their own notifications opt out.
  if (w->property("ui_own_notify").toBool()) return;
  w->setProperty(kAttached, true);

  // The first matching type wins and the function returns. A widget of none of these types is
  // still marked but gets no connection.
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // The button is the context object, so the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { SendNotify(button, notify::kClick); });
    // Checkability is read at attach time. A button made checkable later gets no toggle
    // connection.
    if (button->isCheckable()) {
      QObject::connect(button, &QAbstractButton::toggled, button, [button](bool on) {
        // In an exclusive group only the newly selected option reports.
        const bool exclusive = button->autoExclusive() || (button->group() && button->group()->exclusive());
        // Switching radio A to B skips A's toggle to false and reports B with wParam 1. A
        // non-exclusive checkbox reports both states, with 1 or 0.
        if (on || !exclusive) SendNotify(button, notify::kSelectChanged, on ? 1 : 0);
      });
    }
    return;
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider,
                     [slider](int v) { SendNotify(slider, notify::kMoveValueChanged, v); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider] { SendNotify(slider, notify::kValueChanged, slider->value()); });
    // actionTriggered also fires for the keyboard, the wheel and page clicks.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider](int action) {
      // A drag reports on release; a move without the handle held (the wheel) reports now.
      if (slider->isSliderDown()) return;
      // The value changes after this signal; report it once it has.
      QPointer<QAbstractSlider> s(slider);
      // The zero-delay timer runs once the current event is done. The QPointer drops the report if
      // the slider has been destroyed by then.
      QTimer::singleShot(0, slider, [s] {
        if (s) SendNotify(s, notify::kValueChanged, s->value());
      });
    });
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo](int index) { SendNotify(combo, notify::kItemSelect, index); });
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { SendNotify(edit, notify::kTextChanged); });
    edit->installEventFilter(Instance());
    return;
  }
  if (auto* text = qobject_cast<QTextEdit*>(w)) {
    QObject::connect(text, &QTextEdit::textChanged, text, [text] { SendNotify(text, notify::kTextChanged); });
    text->installEventFilter(Instance());
    return;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [plain] { SendNotify(plain, notify::kTextChanged); });
    plain->installEventFilter(Instance());
    return;
  }
}

bool NotifyPump::eventFilter(QObject* watched, QEvent* event) {
  if (auto* w = qobject_cast<QWidget*>(watched)) {
    if (event->type() == QEvent::FocusOut) SendNotify(w, notify::kKillFocus);
    else if (event->type() == QEvent::FocusIn) SendNotify(w, notify::kSetFocus);
  }
  // Returns false so the focus events still reach the widget.
  return false;
}

}  // namespace ui

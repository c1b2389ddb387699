/*
 * Builds a list element from its layout file and keeps pointers to the labels and the delay edit
 * found there. Mouse, key and context-menu input is turned into list notifications. Selection is
 * held in m_selected and mirrored in the "selected" property for style sheets. The changed flag is
 * set by notifications from inside the element or by Enter in the delay edit, which an event
 * filter watches. The owner reads and clears that flag.
 */
#include "device/CComboEditContainerElementUI.h"

#include <QApplication>
#include <QStyle>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "ui/DialogBuilder.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"

namespace device {

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget* parent) : QFrame(parent) {
  setProperty("class", GetClass());
  // The element raises its own notifications.
  setProperty("ui_own_notify", true);
  setFocusPolicy(Qt::StrongFocus);
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  ui::DialogBuilder builder;
  // If the layout builds nothing, the lookups below find nothing and the child pointers stay null.
  if (QWidget* content = builder.Create(QString::fromLatin1(kLayout), this)) box->addWidget(content);
  m_text1 = findChild<QLabel*>("text1");
  m_text2 = findChild<QLabel*>("text2");
  m_delayEdit = findChild<QLineEdit*>("delay_edit");
  // The filter lets the element see Enter pressed inside the edit field.
  if (m_delayEdit) m_delayEdit->installEventFilter(this);
}

void CComboEditContainerElementUI::Select(bool selected) {
  // Repeating the current state does nothing, so "itemselect" is raised only on a change to
  // selected.
  if (m_selected == selected) return;
  m_selected = selected;
  setProperty("selected", selected);
  // Unpolish and polish reapply the style, so rules on the "selected" property take effect at
  // once.
  style()->unpolish(this);
  style()->polish(this);
  if (selected) ui::SendNotify(this, ui::notify::kItemSelect);
}

void CComboEditContainerElementUI::SetAttribute(const QString& name, const QString& value) {
  if (name == QLatin1String("normalimage") || name == QLatin1String("hotimage") ||
      name == QLatin1String("selectedimage"))
    return;
  // Any other attribute becomes a dynamic property of the same Latin-1 name.
  setProperty(name.toLatin1().constData(), value);
}

bool CComboEditContainerElementUI::SetTimer(int id, int elapseMs) {
  ui::PaintManager* pm = ui::PaintManager::FromWidget(this);
  return pm && pm->SetTimer(this, id, elapseMs);
}

bool CComboEditContainerElementUI::KillTimer(int id) {
  ui::PaintManager* pm = ui::PaintManager::FromWidget(this);
  return pm && pm->KillTimer(this, id);
}

void CComboEditContainerElementUI::OnChildNotify(const ui::Notify& msg) {
  QWidget* sender = msg.sender;
  // Notifications from widgets outside this element are ignored, so one element's edits never mark
  // another as changed.
  if (!sender || (sender != this && !isAncestorOf(sender))) return;
  if (msg.type == QLatin1String(ui::notify::kSelectChanged) ||
      (msg.type == QLatin1String("return") && sender == m_delayEdit))
    m_changed = true;
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isEnabled()) {
    // Enter raises both notifications and is not passed on to the base class.
    ui::SendNotify(this, ui::notify::kItemActivate);
    ui::SendNotify(this, "return");
    return;
  }
  QFrame::keyPressEvent(e);
}

void CComboEditContainerElementUI::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && isEnabled()) {
    // Without Ctrl a click always selects. With Ctrl a selected element is cleared by setting the
    // flag and property directly, which raises nothing.
    if (e->modifiers() & Qt::ControlModifier) {
      // Ctrl toggles this element and leaves the others as they are.
      if (m_selected) {
        m_selected = false;
        setProperty("selected", false);
      } else {
        Select(true);
      }
    } else {
      Select(true);
    }
  }
  QFrame::mousePressEvent(e);
}

void CComboEditContainerElementUI::mouseDoubleClickEvent(QMouseEvent* e) {
  // The press before a double click has already selected the element; this adds the item click.
  if (isEnabled()) ui::SendNotify(this, ui::notify::kItemClick);
  QFrame::mouseDoubleClickEvent(e);
}

void CComboEditContainerElementUI::enterEvent(QEnterEvent* e) {
  m_hot = true;
  QFrame::enterEvent(e);
}

void CComboEditContainerElementUI::leaveEvent(QEvent* e) {
  m_hot = false;
  QFrame::leaveEvent(e);
}

void CComboEditContainerElementUI::contextMenuEvent(QContextMenuEvent* e) {
  if (m_useMenu) ui::SendNotify(this, "menu");
  QFrame::contextMenuEvent(e);
}

bool CComboEditContainerElementUI::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_delayEdit && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The event is not consumed: after the element marks itself changed and raises "return" for
      // the edit, the edit still receives the key.
      m_changed = true;
      ui::SendNotify(m_delayEdit, "return");
    }
  }
  return QFrame::eventFilter(watched, e);
}

}  // namespace device

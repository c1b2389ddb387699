/*
 * Builds, runs and tracks the program's message boxes. Each constructed window enters a static set
 * and leaves it in OnFinalMessage or its destructor, and OpenCount and CloseAllMsgWnd work on that
 * set. Ask builds and configures a window and gives an installed hook the first chance to answer.
 * Otherwise it runs the window modally, mapping ui::IDOK to 1 and every other result to 0.
 */
#include "windows/CMsgWnd.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRect>

#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcMsgWnd, "corvane.msgwnd", QtInfoMsg)

std::set<CMsgWnd*>& CMsgWnd::OpenWindows() {
  // Function-local statics are created on first use, so the set exists before any window
  // registers.
  static std::set<CMsgWnd*> windows;
  return windows;
}

CMsgWnd::AnswerHook& CMsgWnd::Hook() {
  static AnswerHook hook;
  return hook;
}

void CMsgWnd::SetAnswerHook(AnswerHook hook) { Hook() = std::move(hook); }

std::size_t CMsgWnd::OpenCount() { return OpenWindows().size(); }

CMsgWnd::CMsgWnd(QWidget* parent) : ui::WindowImplBase(parent) {
  // A tool window of its owner: no task-bar entry, kept above the owner.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  OpenWindows().insert(this);
}

CMsgWnd::~CMsgWnd() { OpenWindows().erase(this); }

void CMsgWnd::InitWindow() { SetButtonMode(kButtonConfirmCancel); }

void CMsgWnd::OnFinalMessage() {
  // Erasing a pointer that is absent does nothing, so the destructor's erase after this one is
  // harmless.
  OpenWindows().erase(this);
  deleteLater();
}

int CMsgWnd::AcceptedDpi(int dpi) {
  // An accepted DPI passes through unchanged. Anything else is logged and becomes 96.
  if (ui::PaintManager::IsValidDpi(dpi)) return dpi;
  qCDebug(lcMsgWnd) << "MSG_WND DPI SET ERROR";
  return 96;
}

void CMsgWnd::SetDPI(int dpi) {
  m_dpi = AcceptedDpi(dpi);
  m_pm.SetDPI(m_dpi);
}

void CMsgWnd::SetTitle(const QString& title) {
  if (title.isEmpty()) return;
  ui::ResourceManager::Instance().SetControlText(FindControl("MessageTitle"), title);
}

void CMsgWnd::SetText(const QString& text, bool isKey) {
  if (text.isEmpty()) return;
  QWidget* label = FindControl("MessageText");
  if (isKey)
    ui::ResourceManager::Instance().SetControlTextId(label, text);
  else
    ui::ResourceManager::Instance().SetControlText(label, text);
}

void CMsgWnd::SetButtonMode(int mode) {
  // The confirm button is always shown. Only kButtonConfirmCancel adds cancel.
  if (QWidget* confirm = FindControl("confirm_btn")) confirm->setVisible(true);
  if (QWidget* cancel = FindControl("cancel_btn")) cancel->setVisible(mode == kButtonConfirmCancel);
}

int CMsgWnd::Ask(QWidget* parent, const QString& title, const QString& text, int dpi, bool textIsKey, int buttonMode) {
  auto* wnd = new CMsgWnd(parent);
  QString why;
  if (!wnd->Create(parent, "msgwnd", &why)) {
    qCDebug(lcMsgWnd) << "message window not built:" << why;
    delete wnd;
    return 0;
  }
  wnd->SetTitle(title);
  wnd->SetText(text, textIsKey);
  wnd->SetDPI(dpi);
  wnd->SetButtonMode(buttonMode);
  wnd->CenterWindow();

  // The guard turns null if the window is deleted while the hook runs, so the code below can tell.
  QPointer<CMsgWnd> guard(wnd);
  if (const AnswerHook hook = Hook()) {
    const int answer = hook(text);
    // A hook answer of ui::IDOK returns 1, and any other non-negative answer returns 0. A negative
    // answer falls through to the modal run.
    if (answer >= 0) {
      if (guard) guard->Close(answer);
      return answer == ui::IDOK ? 1 : 0;
    }
    // A window that was deleted or destroyed during the hook yields 0 without ever being shown.
    if (!guard || guard->IsDestroyed()) return 0;
  }
  // The window frees itself when it closes; only its result is used here.
  const int result = wnd->ShowModal();
  return result == ui::IDOK ? 1 : 0;
}

void CMsgWnd::CloseAllMsgWnd() {
  // Moving into a local copy and clearing the static set means each Close, through OnFinalMessage,
  // erases from the emptied set rather than from the one being iterated. clear() puts the
  // moved-from set into a known empty state.
  const std::set<CMsgWnd*> windows = std::move(OpenWindows());
  OpenWindows().clear();
  for (CMsgWnd* w : windows) w->Close(0);
}

bool CMsgWnd::HandleNotify(ui::Notify& msg) {
  if (msg.type == QLatin1String(ui::notify::kClick)) {
    if (msg.senderName == QLatin1String("closebtn") || msg.senderName == QLatin1String("cancel_btn")) {
      Close(0);
      return true;
    }
    if (msg.senderName == QLatin1String("confirm_btn")) {
      Close(ui::IDOK);
      return true;
    }
  }
  // Minimise, maximise and restore are the framework's.
  return ui::WindowImplBase::HandleNotify(msg);
}

void CMsgWnd::keyPressEvent(QKeyEvent* event) {
  // Enter and Return confirm with ui::IDOK, and Escape closes with 0. Other keys go to the base
  // class.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Close(ui::IDOK);
      return;
    case Qt::Key_Escape:
      Close(0);
      return;
    default:
      ui::WindowImplBase::keyPressEvent(event);
  }
}

ui::LRESULT CMsgWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  if (msg == ui::msg::kDpiChanged) {
    // wParam's low word is the new DPI; lParam points to the suggested QRect, or is 0.
    SetDPI(static_cast<int>(wParam & 0xFFFF));
    if (lParam) setGeometry(*reinterpret_cast<const QRect*>(lParam));
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

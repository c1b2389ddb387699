/*
 * Implements the base window. Create builds the layout named by GetSkinFile, sizes the window and
 * announces it, and notifications, window messages, timers and Qt events are funnelled into the
 * virtual hooks. Closing runs Close, which a handler may veto, then DestroyWindow, which tears
 * down in a fixed order and ends any modal loop. A QPointer guard and m_destroyed protect steps
 * that follow handlers which may delete or destroy the window.
 */
#include "ui/WindowImplBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/ControlReport.h"
#include "ui/Messenger.h"
#include "ui/ResourceManager.h"

namespace ui {

WindowImplBase::WindowImplBase(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_pm(this) {
  // Registered at construction, so GetHWND is valid before Create.
  m_hwnd = WindowHandle::Register(this);
  m_pm.AddNotifier(this);
}

WindowImplBase::~WindowImplBase() {
  WindowHandle::Unregister(m_hwnd);
  // A window deleted while it runs modally (its parent went away) must still end its loop.
  if (m_modalLoop) m_modalLoop->exit(m_modalResult);
  for (auto& [id, timer] : m_timers) timer->stop();
}

QWidget* WindowImplBase::CreateControl(const QString&, QWidget*) { return nullptr; }
QString WindowImplBase::QueryControlText(const QString&, const QString&) { return {}; }

LRESULT WindowImplBase::HandleCustomMessage(unsigned, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(WPARAM, bool& handled) {
  handled = false;
  return 0;
}

bool WindowImplBase::Create(QWidget* parent, const QString& title, QString* error) {
  if (parent) setParent(parent, windowFlags());
  setWindowTitle(title);
  setObjectName(GetWindowClassName());
  DialogBuilder builder(this);
  QString why;
  QWidget* root = builder.Create(GetSkinFile(), this, &why);
  if (!root) {
    if (error) *error = why;
    return false;
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(root);
  // With a minimum size set, the window takes that size grown to the size hint: a minimum of 400×0
  // and a hint of 380×300 give 400×300.
  if (root->minimumWidth() > 0 || root->minimumHeight() > 0) resize(root->minimumSize().expandedTo(root->sizeHint()));
  else resize(root->size());
  m_pm.SetRoot(root);
  InstallCaptionDrag(root);
  InitWindow();
  // The layout is ready: announce it once the event loop runs, as a first paint would.
  QPointer<WindowImplBase> self(this);
  // The QPointer and m_destroyed checks skip the notification when the window was deleted or
  // destroyed in the meantime.
  QTimer::singleShot(0, this, [self] {
    if (self && !self->m_destroyed) self->m_pm.SendNotify(self->m_pm.GetRoot(), notify::kWindowInit);
  });
  // Set last, so resizes made during Create send no size notification.
  m_inited = true;
  return true;
}

void WindowImplBase::InstallCaptionDrag(QWidget* root) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets)
    if (w->property("caption").toBool()) w->installEventFilter(this);
}

bool WindowImplBase::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() == Qt::LeftButton && windowHandle()) {
      // The press is consumed, so a caption widget does not also see it as a click; other buttons
      // pass on.
      windowHandle()->startSystemMove();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void WindowImplBase::Notify(ui::Notify& msg) {
  QPointer<WindowImplBase> self(this);
  // Handlers run here may delete the window, hence the guard before touching it again.
  NotifyPump(msg);
  // A click may have shown other controls.
  if (self && !m_destroyed && msg.type == QLatin1String(notify::kClick)) ControlReport::Schedule(this);
}

bool WindowImplBase::HandleNotify(ui::Notify& msg) {
  if (msg.type != QLatin1String(notify::kClick)) return false;
  const QString& name = msg.senderName;
  if (name == QLatin1String("closebtn")) {
    Close(IDCANCEL);
    return true;
  }
  if (name == QLatin1String("minbtn")) {
    // Minimise, maximise and restore go through SendMessage so OnSysCommand can intercept them.
    SendMessage(msg::kSysCommand, msg::kScMinimize);
    return true;
  }
  if (name == QLatin1String("maxbtn")) {
    SendMessage(msg::kSysCommand, msg::kScMaximize);
    return true;
  }
  if (name == QLatin1String("restorebtn")) {
    SendMessage(msg::kSysCommand, msg::kScRestore);
    return true;
  }
  return false;
}

int WindowImplBase::ShowModal() {
  // Runs a nested event loop whose result is the value DestroyWindow or the destructor passes to
  // exit, normally the value given to Close.
  if (m_destroyed) return 0;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  QEventLoop loop;
  m_modalLoop = &loop;
  QPointer<WindowImplBase> self(this);
  const int result = loop.exec();
  // The window may have been deleted while the loop ran; the result is a local and is still valid.
  if (self) self->m_modalLoop = nullptr;
  return result;
}

void WindowImplBase::Close(int result) {
  if (m_destroyed) return;
  m_modalResult = result;
  bool handled = false;
  // A handler that sets handled keeps the window open, though m_modalResult is already updated.
  HandleCustomMessage(msg::kClose, result, 0, handled);
  if (!handled) DestroyWindow();
}

void WindowImplBase::DestroyWindow() {
  if (m_destroyed) return;
  // Set first, so re-entrant Close or DestroyWindow calls from the hooks below return at once.
  m_destroyed = true;
  bool handled = false;
  HandleCustomMessage(msg::kDestroy, 0, 0, handled);
  OnDestroy();
  // Timers stop so that no timer message reaches a destroyed window.
  for (auto& [id, timer] : m_timers) timer->stop();
  hide();
  WindowHandle::Unregister(m_hwnd);
  if (m_modalLoop) m_modalLoop->exit(m_modalResult);
  // OnFinalMessage comes last because a window may free itself there; nothing after it touches
  // members.
  OnFinalMessage();
}

void WindowImplBase::CenterWindow() {
  QRect area;
  // A visible parent gives the window its whole top-level frame to centre over; otherwise the
  // window's screen, or the primary one, gives its available area.
  if (QWidget* p = parentWidget(); p && p->isVisible()) area = p->window()->frameGeometry();
  else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) area = s->availableGeometry();
  if (area.isEmpty()) return;
  QRect r(QPoint(0, 0), size());
  // A 400×300 window on an area at 0,0 of 1920×1040 moves to (760, 370).
  r.moveCenter(area.center());
  move(r.topLeft());
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
  if (!show) {
    hide();
    return;
  }
  if (takeFocus) {
    this->show();
    activateWindow();
  } else {
    // The attribute is cleared right after, so later shows activate normally.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    this->show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
}

QIcon WindowImplBase::IconResource(int resourceId) {
  // Icon resources of the program, by their numeric ids.
  static const std::map<int, const char*> kIcons = {{107, "image/app_icon.png"}};
  auto it = kIcons.find(resourceId);
  // An unknown id gives a null icon, which SetIcon ignores.
  if (it == kIcons.end()) return {};
  return QIcon(ResourceManager::Instance().ResolvePath(it->second));
}

void WindowImplBase::SetIcon(int resourceId) {
  const QIcon icon = IconResource(resourceId);
  if (!icon.isNull()) setWindowIcon(icon);
}

LRESULT WindowImplBase::SendMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
  return HandleMessage(msg, wParam, lParam);
}

void WindowImplBase::PostMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
  Messenger::Post(m_hwnd, msg, wParam, lParam);
}

LRESULT WindowImplBase::HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam) {
  if (msg == msg::kSysCommand) {
    bool handled = false;
    const LRESULT r = OnSysCommand(wParam, handled);
    if (handled) return r;
    // The low four bits of wParam are masked off before matching the command.
    switch (wParam & 0xFFF0) {
      case msg::kScMinimize: showMinimized(); break;
      case msg::kScMaximize: showMaximized(); break;
      case msg::kScRestore:
        if (isMinimized() || isMaximized()) showNormal();
        else show();
        break;
      case msg::kScClose: Close(IDCANCEL); break;
      default: break;
    }
    return 0;
  }
  if (msg == msg::kClose) {
    // As Close itself sends it: wParam carries the window's result.
    Close(static_cast<int>(wParam));
    return 0;
  }
  bool handled = false;
  const LRESULT r = HandleCustomMessage(msg, wParam, lParam, handled);
  return handled ? r : 0;
}

void WindowImplBase::SetTimer(int id, int elapseMs) {
  // The reference into the map creates the slot on first use, so the QTimer is made once per id
  // and then reused.
  QTimer*& timer = m_timers[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] { HandleMessage(msg::kTimer, id, 0); });
  }
  timer->start(elapseMs);
}

void WindowImplBase::KillTimer(int id) {
  auto it = m_timers.find(id);
  if (it != m_timers.end()) it->second->stop();
}

bool WindowImplBase::IsTimerActive(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->isActive();
}

bool WindowImplBase::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      bool handled = false;
      // wParam is 1 on activation and 0 on deactivation.
      HandleCustomMessage(msg::kActivate, e->type() == QEvent::WindowActivate ? 1 : 0, 0, handled);
      break;
    }
    case QEvent::Enter:
    case QEvent::Leave: {
      bool handled = false;
      HandleCustomMessage(e->type() == QEvent::Enter ? msg::kMouseHover : msg::kMouseLeave, 0, 0, handled);
      break;
    }
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      // Each show, move or resize schedules a control report, and the event still reaches QWidget.
      ControlReport::Schedule(this);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void WindowImplBase::closeEvent(QCloseEvent* e) {
  // A close asked for by the desktop goes through the system command.
  e->ignore();
  if (!m_destroyed) SendMessage(msg::kSysCommand, msg::kScClose);
}

void WindowImplBase::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  bool handled = false;
  HandleCustomMessage(msg::kMove, 0, 0, handled);
}

void WindowImplBase::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (m_inited && m_pm.GetRoot()) m_pm.SendNotify(m_pm.GetRoot(), notify::kWindowSize);
}

void WindowImplBase::wheelEvent(QWheelEvent* e) {
  bool handled = false;
  // The hook sees the wheel first, and the base handler still runs whatever handled says.
  HandleCustomMessage(msg::kMouseWheel, 0, 0, handled);
  QWidget::wheelEvent(e);
}

}  // namespace ui

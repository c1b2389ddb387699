/*
 * Builds the floating screen editor from its skin: CreateControl supplies the canvas, InitWindow
 * forwards its stroke start and end to the main window, and CreateEditor sizes the canvas, places
 * the window and starts a fade-in. Close buttons and the system close only hide it, so the canvas
 * and its drawing live on until the window is destroyed.
 */
#include "keyboard/screen/ScreenWnd.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include "keyboard/screen/ScreenEditorGeometry.h"
#include "ui/Messenger.h"

Q_LOGGING_CATEGORY(lcScreenWnd, "corvane.keyboard.screen.editor", QtWarningMsg)

namespace keyboard {

ScreenWnd::ScreenWnd(QWidget* parent) : ui::WindowImplBase(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

QWidget* ScreenWnd::CreateControl(const QString& tag, QWidget* parent) {
  // The skin's ScreenCanvas tag becomes the drawing surface; every other tag is built by the base
  // class.
  if (tag == QLatin1String("ScreenCanvas")) return new ScreenCanvas(parent);
  return ui::WindowImplBase::CreateControl(tag, parent);
}

void ScreenWnd::InitWindow() {
  m_canvas = FindControl<ScreenCanvas>("screen_canvas");
  if (!m_canvas) return;
  connect(m_canvas, &ScreenCanvas::StrokeStarted, this,
          [this] { ui::Messenger::Send(m_main, ui::msg::kScreenUndoEnable, 0, 0); });
  connect(m_canvas, &ScreenCanvas::StrokeEnded, this,
          [this] { ui::Messenger::Send(m_main, ui::msg::kScreenAction, 0, 0); });
}

void ScreenWnd::SetDPI(int dpi) {
  if (ui::PaintManager::IsValidDpi(dpi)) {
    m_dpi = dpi;
  } else {
    qCDebug(lcScreenWnd) << "SET_WND DPI SET ERROR";
    // An invalid DPI falls back to 96, so the paint manager below always gets a usable value.
    m_dpi = 96;
  }
  m_pm.SetDPI(m_dpi);
}

bool ScreenWnd::CreateEditor(QWidget* owner, ui::HWND mainWnd, int width, int height, int dpi) {
  m_main = mainWnd;
  const int scale = ScreenEditorGeometry::Scale(width, height);
  QString why;
  // A scale of zero or less means the frame size cannot be shown, and the window is not created.
  if (scale <= 0 || !Create(owner, "ScreenWnd", &why)) {
    qCWarning(lcScreenWnd) << "screen editor not built:" << why << width << height;
    return false;
  }
  SetDPI(dpi);
  // With a scale of 4, a 128 x 64 frame gives a 512 x 256 canvas; adjustSize then fits the window
  // around it.
  const QSize size(width * scale, height * scale);
  if (m_canvas) m_canvas->setFixedSize(size);
  adjustSize();
  QRect work = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
  const QRect main = owner ? owner->window()->frameGeometry() : QRect(0, 0, 0, 0);
  // The owner window's own screen wins over the primary screen, so the editor is placed on the
  // monitor the main window is on.
  if (owner && owner->window()->screen()) work = owner->window()->screen()->availableGeometry();
  const QRect placed = ScreenEditorGeometry::Place(main, work, this->size());
  move(placed.topLeft());
  // Starts fully transparent; each 50 ms tick adds 0.25, so the window is opaque after four ticks
  // and the timer is then stopped.
  setWindowOpacity(0.0);
  SetTimer(kFadeTimer, kFadeStepMs);
  return true;
}

bool ScreenWnd::HandleNotify(ui::Notify& msg) {
  if (msg.type == QLatin1String(ui::notify::kClick) &&
      (msg.senderName == QLatin1String("closebtn") || msg.senderName == QLatin1String("okbtn"))) {
    hide();
    return true;
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT ScreenWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  if (msg == ui::msg::kTimer && wParam == kFadeTimer) {
    const double next = std::min(1.0, windowOpacity() + 0.25);
    setWindowOpacity(next);
    if (next >= 1.0) KillTimer(kFadeTimer);
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

ui::LRESULT ScreenWnd::OnSysCommand(ui::WPARAM wParam, bool& handled) {
  // The system close hides the editor; the program and the page go on.
  if ((wParam & 0xFFF0) == ui::msg::kScClose) {
    hide();
    handled = true;
  }
  return 0;
}

}  // namespace keyboard

/*
 * Runs the progress box modally and lets other threads drive it through posted kProgress messages.
 * s_handle holds the open box's handle: Progress stores it after Create and clears it when
 * ShowModal returns. The destructor and OnFinalMessage clear it only if it still names this
 * window, so a newer box's handle is kept. Progress also pushes the accepted DPI to every paint
 * manager, not just to this window's.
 */
#include "windows/CMsgProgressWnd.h"

#include <QLabel>
#include <QProgressBar>
#include <QRect>

#include "ui/Messenger.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

std::atomic<ui::HWND> CMsgProgressWnd::s_handle{0};

CMsgProgressWnd::CMsgProgressWnd(QWidget* parent) : ui::WindowImplBase(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

CMsgProgressWnd::~CMsgProgressWnd() {
  ui::HWND mine = GetHWND();
  // compare_exchange_strong writes 0 only when s_handle equals this window's handle.
  s_handle.compare_exchange_strong(mine, 0);
}

void CMsgProgressWnd::InitWindow() { SetButtonMode(kButtonConfirm); }

void CMsgProgressWnd::OnFinalMessage() {
  ui::HWND mine = GetHWND();
  s_handle.compare_exchange_strong(mine, 0);
  deleteLater();
}

bool CMsgProgressWnd::PostPercent(int percent) {
  // While no box is open, Handle() is 0 and the post goes to that handle.
  return ui::Messenger::Post(Handle(), ui::msg::kProgress, kProgressPercent, percent);
}

bool CMsgProgressWnd::PostDone() { return ui::Messenger::Post(Handle(), ui::msg::kProgress, kProgressDone, 0); }

void CMsgProgressWnd::SetTitle(const QString& title, bool isKey) {
  if (title.isEmpty()) return;
  QWidget* label = FindControl("MessageTitle");
  if (isKey)
    ui::ResourceManager::Instance().SetControlTextId(label, title);
  else
    ui::ResourceManager::Instance().SetControlText(label, title);
}

void CMsgProgressWnd::SetButtonMode(int mode) {
  // The confirm button is always shown. Cancel and its separator are shown only in confirm-cancel
  // mode, so any other mode value shows confirm alone.
  if (QWidget* confirm = FindControl("confirm_btn")) confirm->setVisible(true);
  if (QWidget* cancel = FindControl("cancel_btn")) cancel->setVisible(mode == kButtonConfirmCancel);
  if (QWidget* sep = FindControl("sep_btn")) sep->setVisible(mode == kButtonConfirmCancel);
}

void CMsgProgressWnd::SetPercent(int percent) {
  // Shown as given: a bar out of its range keeps its position, the text says what came.
  if (auto* bar = FindControl<QProgressBar>("updating_status_progress")) bar->setValue(percent);
  if (auto* value = FindControl<QLabel>("updating_status_value")) value->setText(QString("%1%").arg(percent));
}

bool CMsgProgressWnd::Progress(QWidget* parent, const QString& title, bool titleIsKey, int dpi, int buttonMode) {
  auto* wnd = new CMsgProgressWnd(parent);
  QString why;
  if (!wnd->Create(parent, "msgprogresswnd", &why)) {
    // Logs under the message-box category declared in CMsgWnd.h.
    qCDebug(lcMsgWnd) << "progress window not built:" << why;
    delete wnd;
    return false;
  }
  s_handle.store(wnd->GetHWND());
  wnd->SetTitle(title, titleIsKey);
  const int accepted = CMsgWnd::AcceptedDpi(dpi);
  // Every paint manager of the program takes the DPI, which the header documents.
  for (ui::PaintManager* pm : ui::PaintManager::All()) pm->SetDPI(accepted);
  wnd->SetButtonMode(buttonMode);
  wnd->CenterWindow();
  // The window frees itself when it closes.
  const int result = wnd->ShowModal();
  s_handle.store(0);
  return result == ui::IDOK;
}

bool CMsgProgressWnd::HandleNotify(ui::Notify& msg) {
  const bool click = msg.type == QLatin1String(ui::notify::kClick);
  // Every notification from "clean_edit" is swallowed before click handling.
  if (msg.senderName == QLatin1String("clean_edit")) return true;
  if (click) {
    if (msg.senderName == QLatin1String("closebtn") || msg.senderName == QLatin1String("cancel_btn")) {
      Close(0);
      return true;
    }
    if (msg.senderName == QLatin1String("confirm_btn")) {
      Close(ui::IDOK);
      return true;
    }
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT CMsgProgressWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  if (msg == ui::msg::kProgress) {
    handled = true;
    if (wParam == kProgressPercent) {
      SetPercent(static_cast<int>(lParam));
      // Each percent update brings the box back to the front.
      raise();
    } else if (wParam == kProgressDone) {
      // Done shows 100% and closes with 0, so Progress then returns false. Any other wParam is
      // handled and ignored.
      SetPercent(100);
      Close(0);
    }
    return 0;
  }
  if (msg == ui::msg::kDpiChanged) {
    // The suggested rectangle moves 200 pixels to the right, clear of the window that asked.
    m_pm.SetDPI(CMsgWnd::AcceptedDpi(static_cast<int>(wParam & 0xFFFF)));
    if (lParam) setGeometry(reinterpret_cast<const QRect*>(lParam)->translated(200, 0));
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

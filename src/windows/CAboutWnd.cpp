/*
 * Builds the about window from its skin as a frameless tool window and fills its version label
 * with a translated prefix followed by the revision. Clicks on the menu and homepage buttons are
 * swallowed before the base class sees them. A language message only marks the paint manager dirty
 * and repaints. Window-state changes keep exactly one of the maximise and restore buttons visible.
 */
#include "windows/CAboutWnd.h"

#include <QEvent>
#include <QLabel>

#include "ui/ResourceManager.h"

namespace windows {

CAboutWnd::CAboutWnd(QWidget* parent) : ui::WindowImplBase(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void CAboutWnd::InitWindow() { resize(kWidth, kHeight); }

// The window frees itself once the framework has finished with it.
void CAboutWnd::OnFinalMessage() { deleteLater(); }

void CAboutWnd::SetRevisionText(const QString& revision) {
  auto& rm = ui::ResourceManager::Instance();
  auto* probe = FindControl<QLabel>("text_test");
  QString line;
  // When "text_test" exists, the prefix is bound to it and read back from it, so it arrives
  // through the same path as other control texts. Otherwise the resource text is fetched directly.
  if (probe) {
    rm.SetControlTextId(probe, "software_rev_text");
    line = probe->text();
  } else {
    line = rm.GetText("software_rev_text");
  }
  rm.SetControlText(FindControl("software_ver_label"), line + revision);
}

QString CAboutWnd::GetRevisionLine() const {
  auto* label = FindControl<QLabel>("software_ver_label");
  return label ? label->text() : QString();
}

bool CAboutWnd::HandleNotify(ui::Notify& msg) {
  // Returning true here stops the base handler from acting on these two buttons.
  if (msg.type == QLatin1String(ui::notify::kClick) &&
      (msg.senderName == QLatin1String("menubtn") || msg.senderName == QLatin1String("homepage_btn")))
    return true;
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT CAboutWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  if (msg == ui::msg::kApplyLanguage) {
    m_pm.NeedUpdate();
    update();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

void CAboutWnd::changeEvent(QEvent* e) {
  // The base class runs first, so the state reported by isMaximized below is already the new one.
  ui::WindowImplBase::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  const bool maximised = isMaximized();
  if (QWidget* b = FindControl("maxbtn")) b->setVisible(!maximised);
  if (QWidget* b = FindControl("restorebtn")) b->setVisible(maximised);
}

}  // namespace windows

/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and turns each signal into a
 * power-broadcast message for the target window.
 */
#include "app/PowerMonitor.h"

#include <QDBusConnection>

#include "ui/Messenger.h"

namespace app {

PowerMonitor::PowerMonitor(ui::HWND target) : m_target(target) {
  QDBusConnection bus = QDBusConnection::systemBus();
  // Without a system bus, or when the subscription fails, m_connected stays false and no message
  // is ever sent.
  if (!bus.isConnected()) return;
  m_connected = bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                            "PrepareForSleep", this, SLOT(OnPrepareForSleep(bool)));
}

void PowerMonitor::OnPrepareForSleep(bool start) {
  // True means sleep is about to start, and false means the system has woken.
  ui::Messenger::Send(m_target, ui::msg::kPowerBroadcast,
                      start ? ui::msg::kPbtApmSuspend : ui::msg::kPbtApmResumeAutomatic, 0);
}

}  // namespace app

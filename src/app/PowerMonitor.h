#pragma once
// Suspend and resume from logind's PrepareForSleep signal, delivered to a
// window as the power-broadcast message. Nothing happens without a system bus.
#include <QObject>

#include "ui/WindowHandle.h"

namespace app {

class PowerMonitor : public QObject {
  Q_OBJECT
 public:
  explicit PowerMonitor(ui::HWND target);
  bool IsConnected() const { return m_connected; }

 private slots:
  void OnPrepareForSleep(bool start);

 private:
  ui::HWND m_target;
  bool m_connected = false;
};

}  // namespace app

#pragma once
// The notification-area icon. Clicks reach the owner window as its callback
// message with the mouse message in lParam (left up, right up, left down).
#include <QObject>
#include <QRect>
#include <memory>

#include "ui/WindowHandle.h"

class QSystemTrayIcon;

namespace ui {

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  TrayIcon();
  ~TrayIcon() override;

  bool CreateTrayIcon(HWND owner, int iconId, const QString& tip, unsigned callbackMessage);
  void DeleteTrayIcon();
  bool IsCreated() const { return m_icon != nullptr; }
  // Whether the desktop shows tray icons at all.
  static bool IsAvailable();
  // Where the desktop placed the icon; empty when unknown.
  QRect Geometry() const;

 private:
  std::unique_ptr<QSystemTrayIcon> m_icon;
};

}  // namespace ui

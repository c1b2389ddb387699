#pragma once
// Key presses and mouse buttons of the whole application, for macro
// recording and key capture. An application-wide event filter sees what
// reaches our windows; while recording, the window also grabs the keyboard
// and the mouse so keys do not reach other programs. Keys are swallowed
// while capturing (shown by name instead); mouse events pass on so the
// Stop button keeps working. X auto-repeat arrives as a release and a press
// with the same time stamp: both are dropped.
#include <QObject>
#include <QPoint>
#include <QPointer>

#include "platform/NativeScanCodes.h"

class QWindow;

namespace platform {

class InputCapture : public QObject {
  Q_OBJECT
 public:
  explicit InputCapture(QObject* parent = nullptr);
  ~InputCapture() override;

  // `grab`: the window that grabs keyboard and mouse while capturing, or null.
  void Start(QWindow* grab);
  void Stop();
  bool IsActive() const { return m_active; }

  // Pure part of the auto-repeat rule: a release held back and the press
  // that follows it with the same key and time stamp cancel each other.
  struct Pending {
    bool held = false;
    uint32_t keycode = 0;
    unsigned long timestamp = 0;
  };
  static bool CancelsRelease(const Pending& pending, uint32_t keycode, unsigned long timestamp) {
    return pending.held && pending.keycode == keycode && pending.timestamp == timestamp;
  }

 signals:
  // A key of the table (native keys outside it are dropped).
  void Key(platform::Set1Code code, bool down);
  // Button bit: 1 left, 2 right, 4 middle, 8 back, 16 forward; global position.
  void Button(int bit, bool down, QPoint global);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FlushPending();
  void EmitKey(uint32_t keycode, bool down);

  bool m_active = false;
  QPointer<QWindow> m_grab;
  Pending m_pending;
};

}  // namespace platform

/*
 * Filters every application event while active, turning window-level key events into set-1 key
 * signals and mouse button events into button signals. A key release is held in m_pending for a
 * short time: a press with the same key and time stamp cancels it as auto-repeat, while any other
 * key event or the timer sends it. Start installs the filter once and moves the keyboard and mouse
 * grab to the given window; Stop undoes both and drops a held release without emitting it.
 */
#include "platform/InputCapture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {
// A held-back release is sent when no press follows within this time.
constexpr int kRepeatWindowMs = 25;

// Only these five buttons have a bit; any other gives 0, and no signal is sent for it.
int ButtonBit(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    case Qt::BackButton: return 8;
    case Qt::ForwardButton: return 16;
    default: return 0;
  }
}
}  // namespace

InputCapture::InputCapture(QObject* parent) : QObject(parent) {}

InputCapture::~InputCapture() { Stop(); }

void InputCapture::Start(QWindow* grab) {
  if (!m_active) qApp->installEventFilter(this);
  m_active = true;
  m_pending = {};
  if (m_grab && m_grab != grab) {
    m_grab->setKeyboardGrabEnabled(false);
    m_grab->setMouseGrabEnabled(false);
  }
  m_grab = grab;
  if (m_grab) {
    m_grab->setKeyboardGrabEnabled(true);
    m_grab->setMouseGrabEnabled(true);
  }
}

void InputCapture::Stop() {
  if (m_active && qApp) qApp->removeEventFilter(this);
  m_active = false;
  m_pending = {};
  if (m_grab) {
    m_grab->setKeyboardGrabEnabled(false);
    m_grab->setMouseGrabEnabled(false);
  }
  m_grab = nullptr;
}

void InputCapture::EmitKey(uint32_t keycode, bool down) {
  if (const auto code = NativeScanCodes::FromXKeycode(keycode)) emit Key(*code, down);
}

void InputCapture::FlushPending() {
  if (!m_pending.held) return;
  const uint32_t keycode = m_pending.keycode;
  m_pending = {};
  EmitKey(keycode, false);
}

bool InputCapture::eventFilter(QObject* watched, QEvent* event) {
  // Each input event reaches its window first; widgets see it after. Only the window's copy counts.
  if (!m_active || !watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const uint32_t keycode = key->nativeScanCode();
      const bool down = event->type() == QEvent::KeyPress;
      // Repeats that Qt itself flags are swallowed without a signal.
      if (key->isAutoRepeat()) return true;
      if (down && CancelsRelease(m_pending, keycode, key->timestamp())) {
        m_pending = {};
        return true;
      }
      FlushPending();
      if (down) {
        EmitKey(keycode, true);
      } else {
        m_pending = {true, keycode, key->timestamp()};
        // The captured stamp and keycode let the timer recognise its own release: after release A,
        // press B and release B, A's timer finds B held and does nothing.
        QTimer::singleShot(kRepeatWindowMs, this, [this, stamp = key->timestamp(), keycode] {
          if (m_pending.held && m_pending.keycode == keycode && m_pending.timestamp == stamp) FlushPending();
        });
      }
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (const int bit = ButtonBit(mouse->button()))
        emit Button(bit, event->type() != QEvent::MouseButtonRelease, mouse->globalPosition().toPoint());
      return false;
    }
    default:
      return false;
  }
}

}  // namespace platform

#pragma once
// Window messages between threads. Send runs the handler on the UI thread and
// returns its result; a worker that sends waits, but gives up as soon as its
// stop event is set, so stopping a worker never deadlocks on the UI thread.
#include <QByteArray>
#include <functional>

#include "ui/WindowHandle.h"
#include "ui/WindowMessages.h"

namespace platform {
class Event;
}

namespace ui {

// The block a copy-data message points to through lParam (valid during the call).
struct CopyData {
  std::intptr_t dwData = 0;
  QByteArray bytes;
};

class Messenger {
 public:
  // 0 when the window is gone or the wait was given up.
  static LRESULT Send(HWND window, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0,
                      const platform::Event* stop = nullptr);
  // False when the window is gone.
  static bool Post(HWND window, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs fn on the UI thread from the event loop. Everything fn captures is
  // handed over under a lock, so thread checkers see the hand-over too.
  static void RunOnUiThread(std::function<void()> fn);
};

}  // namespace ui

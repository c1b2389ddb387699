#include "ui/Messenger.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/Event.h"
#include "ui/WindowImplBase.h"

namespace ui {

namespace {
struct PendingSend {
  std::mutex mutex;
  std::condition_variable cond;
  bool done = false;
  LRESULT result = 0;
};

bool OnUiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

LRESULT Messenger::Send(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam, const platform::Event* stop) {
  if (OnUiThread()) {
    WindowImplBase* w = WindowHandle::Lookup(window);
    return w ? w->HandleMessage(msg, wParam, lParam) : 0;
  }
  auto* app = QCoreApplication::instance();
  if (!app || !WindowHandle::IsWindow(window)) return 0;
  auto pending = std::make_shared<PendingSend>();
  QMetaObject::invokeMethod(
      app,
      [pending, window, msg, wParam, lParam] {
        LRESULT r = 0;
        if (WindowImplBase* w = WindowHandle::Lookup(window)) r = w->HandleMessage(msg, wParam, lParam);
        std::lock_guard lock(pending->mutex);
        pending->done = true;
        pending->result = r;
        pending->cond.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    if (stop && stop->IsSet()) return 0;
    if (!WindowHandle::IsWindow(window)) return 0;
    pending->cond.wait_for(lock, std::chrono::milliseconds(5));
  }
  return pending->result;
}

bool Messenger::Post(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam) {
  auto* app = QCoreApplication::instance();
  if (!app || !WindowHandle::IsWindow(window)) return false;
  QMetaObject::invokeMethod(
      app,
      [window, msg, wParam, lParam] {
        if (WindowImplBase* w = WindowHandle::Lookup(window)) w->HandleMessage(msg, wParam, lParam);
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace ui

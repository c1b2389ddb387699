/*
 * Delivers window messages and arbitrary calls to the UI thread. Calls wait in one process-wide
 * deque guarded by a mutex. Push appends a call and posts a User event to a waker object on the UI
 * thread, whose customEvent drains the whole deque. On the UI thread, Send calls the handler
 * directly. From another thread it queues the call and waits on a shared PendingSend, checking the
 * stop event and the window again every 5 ms. Post queues the call and does not wait.
 */
#include "ui/Messenger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <chrono>
#include <condition_variable>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif
#include <deque>
#include <memory>
#include <mutex>

#include "platform/Event.h"
#include "ui/WindowImplBase.h"

namespace ui {

namespace {
// Held by shared_ptr, so a waiter that gives up early leaves it alive for the queued call to fill
// in.
struct PendingSend {
  std::mutex mutex;
  std::condition_variable cond;
  bool done = false;
  LRESULT result = 0;
};

// Calls waiting for the UI thread. The queue's lock carries the calls from
// thread to thread; the posted event only wakes the UI thread.
struct CallQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
};

CallQueue& Calls() {
  static CallQueue queue;
  return queue;
}

void DrainCalls() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(Calls().mutex);
      // Takes one call at a time and runs it without the lock, so a call that queues more calls
      // neither deadlocks nor gets skipped.
      if (Calls().calls.empty()) return;
      fn = std::move(Calls().calls.front());
      Calls().calls.pop_front();
    }
    fn();
  }
}

// Qt's event queue synchronises with its own locks, which thread checkers
// cannot see; the wake event's hand-over is announced to them here.
#if defined(__SANITIZE_THREAD__)
char g_wakeSync;
void AnnounceRelease() { __tsan_release(&g_wakeSync); }
void AnnounceAcquire() { __tsan_acquire(&g_wakeSync); }
#else
void AnnounceRelease() {}
void AnnounceAcquire() {}
#endif

class UiWaker : public QObject {
 protected:
  void customEvent(QEvent*) override {
    AnnounceAcquire();
    DrainCalls();
  }
};

QObject* Waker() {
  static std::once_flag once;
  static UiWaker* waker = nullptr;
  std::call_once(once, [] {
    // Lives as long as the process; moved to the UI thread before anyone posts to it.
    waker = new UiWaker();
    // When no application exists yet, the waker stays on the thread that first asked for it.
    if (auto* app = QCoreApplication::instance()) waker->moveToThread(app->thread());
  });
  return waker;
}

void Push(std::function<void()> fn) {
  {
    std::lock_guard lock(Calls().mutex);
    Calls().calls.push_back(std::move(fn));
  }
  QObject* waker = Waker();
  auto* wake = new QEvent(QEvent::User);
  // The release is announced before the post, so the acquire in customEvent pairs with it.
  AnnounceRelease();
  QCoreApplication::postEvent(waker, wake);
}

bool OnUiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

LRESULT Messenger::Send(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam, const platform::Event* stop) {
  if (OnUiThread()) {
    WindowImplBase* w = WindowHandle::Lookup(window);
    // On the UI thread the handler runs at once. An unknown window gives 0.
    return w ? w->HandleMessage(msg, wParam, lParam) : 0;
  }
  auto* app = QCoreApplication::instance();
  if (!app || !WindowHandle::IsWindow(window)) return 0;
  auto pending = std::make_shared<PendingSend>();
  RunOnUiThread([pending, window, msg, wParam, lParam] {
    LRESULT r = 0;
    // The window is looked up again here because it may have closed between queuing and running.
    if (WindowImplBase* w = WindowHandle::Lookup(window)) r = w->HandleMessage(msg, wParam, lParam);
    std::lock_guard lock(pending->mutex);
    pending->done = true;
    pending->result = r;
    pending->cond.notify_all();
  });
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    if (stop && stop->IsSet()) return 0;
    if (!WindowHandle::IsWindow(window)) return 0;
    // wait_for releases the lock while it waits. The 5 ms timeout makes the stop and window checks
    // run again even when no notify comes.
    pending->cond.wait_for(lock, std::chrono::milliseconds(5));
  }
  return pending->result;
}

bool Messenger::Post(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam) {
  auto* app = QCoreApplication::instance();
  if (!app || !WindowHandle::IsWindow(window)) return false;
  RunOnUiThread([window, msg, wParam, lParam] {
    if (WindowImplBase* w = WindowHandle::Lookup(window)) w->HandleMessage(msg, wParam, lParam);
  });
  return true;
}

void Messenger::RunOnUiThread(std::function<void()> fn) {
  // With no application, fn is dropped and never runs.
  if (!QCoreApplication::instance()) return;
  Push(std::move(fn));
}

}  // namespace ui

#include "ui/Messenger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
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

// Calls waiting for the UI thread. The queue's lock, not Qt's event queue,
// carries the hand-over, and the event itself carries no data.
class UiQueue : public QObject {
 public:
  void Push(std::function<void()> fn) {
    {
      std::lock_guard lock(m_mutex);
      m_calls.push_back(std::move(fn));
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

 protected:
  // The event only wakes the UI thread; the calls come from the locked queue.
  void customEvent(QEvent*) override { Drain(); }

 private:
  void Drain() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(m_mutex);
        if (m_calls.empty()) return;
        fn = std::move(m_calls.front());
        m_calls.pop_front();
      }
      fn();
    }
  }

  std::mutex m_mutex;
  std::deque<std::function<void()>> m_calls;
};

UiQueue* Queue() {
  static std::once_flag once;
  static UiQueue* queue = nullptr;
  std::call_once(once, [] {
    queue = new UiQueue();
    if (auto* app = QCoreApplication::instance()) {
      queue->moveToThread(app->thread());
      QObject::connect(app, &QObject::destroyed, [] { queue = nullptr; });
    }
  });
  return queue;
}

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
  RunOnUiThread([pending, window, msg, wParam, lParam] {
    LRESULT r = 0;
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
  if (!QCoreApplication::instance()) return;
  if (UiQueue* q = Queue()) q->Push(std::move(fn));
}

}  // namespace ui

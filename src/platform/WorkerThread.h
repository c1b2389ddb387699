#pragma once
// The one worker pattern: a manual-reset stop event and a parameter block
// {owner, stop event}; the body waits on the event between its steps.
// Stopping sets the event, waits a bounded time for the body to return and
// joins it. Every blocking call of a body must be cancellable, so the bound
// is only met by a body that ignores its stop event: that thread is detached
// (and reported) rather than blocking the caller forever.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/Event.h"

namespace platform {

struct ThreadParam {
  void* owner = nullptr;
  Event* stopEvent = nullptr;
};

class WorkerThread {
 public:
  using Body = std::function<void(const ThreadParam&)>;

  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when a body is still running.
  bool Start(void* owner, Body body);
  // Sets the stop event; true when the body ended within timeoutMs.
  bool Stop(int timeoutMs);
  bool IsRunning() const;
  Event& StopEvent() { return *m_state->stop; }
  // A cancel hook run by Stop right after the event is set (pending I/O).
  void SetCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

 private:
  struct State {
    std::unique_ptr<Event> stop = std::make_unique<Event>(true, false);
    Event done{true, false};
    std::atomic<bool> running{false};
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
  std::thread m_thread;
  std::function<void()> m_cancel;
};

}  // namespace platform

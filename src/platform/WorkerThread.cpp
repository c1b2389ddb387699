#include "platform/WorkerThread.h"

namespace platform {

WorkerThread::~WorkerThread() { Stop(1000); }

bool WorkerThread::Start(void* owner, Body body) {
  if (IsRunning()) return false;
  if (m_thread.joinable()) m_thread.join();
  // A fresh state: a detached straggler keeps its own.
  m_state = std::make_shared<State>();
  m_state->running = true;
  auto state = m_state;
  ThreadParam param{owner, state->stop.get()};
  m_thread = std::thread([state, param, body = std::move(body)] {
    body(param);
    state->running = false;
    state->done.Set();
  });
  return true;
}

bool WorkerThread::Stop(int timeoutMs) {
  m_state->stop->Set();
  if (m_cancel) m_cancel();
  if (!m_thread.joinable()) return true;
  if (m_state->done.Wait(timeoutMs)) {
    m_thread.join();
    return true;
  }
  m_thread.detach();
  // The straggler keeps the old state; this slot is free again.
  m_state = std::make_shared<State>();
  return false;
}

bool WorkerThread::IsRunning() const { return m_state->running; }

}  // namespace platform

/*
 * Runs submitted jobs one at a time on a single worker thread and posts each result to the UI
 * thread. Submit queues a job, or replaces a queued job with the same key, and starts the thread
 * on demand; Body pops jobs in order and hands their results to Complete. A shared UiState counts
 * outstanding jobs, and Stop swaps in a fresh one so completions posted before it are ignored.
 */
#include "device/CommandWorker.h"

#include "ui/Messenger.h"

namespace device {

CommandWorker::CommandWorker() {
  m_thread.SetCancel([this] {
    {
      // Notifying under the mutex means Body is either before its predicate check or already
      // waiting, so the stop is not missed.
      std::lock_guard lock(m_mutex);
      m_cond.notify_all();
    }
    if (m_cancelIo) m_cancelIo();
  });
}

CommandWorker::~CommandWorker() { Stop(1000); }

void CommandWorker::SetBusyHandler(std::function<void(bool)> handler) { m_ui->busy = std::move(handler); }

void CommandWorker::EnsureStarted() {
  if (m_thread.IsRunning()) return;
  m_thread.Start(this, [this](const platform::ThreadParam& param) { Body(*param.stopEvent); });
}

void CommandWorker::Submit(Work work, Done done, const std::string& key) {
  {
    std::lock_guard lock(m_mutex);
    if (!key.empty()) {
      for (Job& queued : m_queue) {
        if (queued.key != key) continue;
        // The replaced job keeps its place in the queue and is not counted again below.
        queued.work = std::move(work);
        queued.done = std::move(done);
        return;
      }
    }
    m_queue.push_back(Job{std::move(work), std::move(done), key, m_ui});
  }
  if (m_ui->outstanding++ == 0 && m_ui->busy) m_ui->busy(true);
  EnsureStarted();
  std::lock_guard lock(m_mutex);
  m_cond.notify_all();
}

void CommandWorker::Complete(const std::shared_ptr<UiState>& ui, const Done& done, int result) {
  // After Stop, alive is false: a completion posted earlier neither runs nor touches the new
  // counter.
  if (!ui->alive) return;
  --ui->outstanding;
  if (done) done(result);
  if (ui->alive && ui->outstanding == 0 && ui->busy) ui->busy(false);
}

void CommandWorker::CancelPending() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(m_mutex);
    dropped.swap(m_queue);
  }
  // Completions run outside the lock, so one of them may Submit again.
  for (Job& job : dropped) Complete(job.ui, job.done, kCancelled);
}

bool CommandWorker::Stop(int timeoutMs) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
  }
  m_ui->alive = false;
  const bool ended = m_thread.Stop(timeoutMs);
  // A later Submit (the device object outlives its connections) starts afresh.
  m_ui = std::make_shared<UiState>(UiState{true, 0, m_ui->busy});
  return ended;
}

int CommandWorker::Outstanding() const { return m_ui->outstanding; }

bool CommandWorker::IsWorkerThread() const {
  std::lock_guard lock(m_mutex);
  return m_threadId == std::this_thread::get_id();
}

void CommandWorker::Body(platform::Event& stop) {
  {
    std::lock_guard lock(m_mutex);
    m_threadId = std::this_thread::get_id();
  }
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_cond.wait(lock, [&] { return stop.IsSet() || !m_queue.empty(); });
      if (stop.IsSet()) break;
      job = std::move(m_queue.front());
      m_queue.pop_front();
    }
    const int result = job.work ? job.work(stop) : 0;
    // A stop during the work drops its result, and no completion is posted.
    if (stop.IsSet()) break;
    ui::Messenger::RunOnUiThread(
        [state = std::move(job.ui), done = std::move(job.done), result] { Complete(state, done, result); });
  }
  std::lock_guard lock(m_mutex);
  m_threadId = {};
}

}  // namespace device

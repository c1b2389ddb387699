#pragma once
// A device's command worker: the one thread that runs the device's command-link
// work, job after job in the order given, so the UI thread never waits on a
// device. A job is work (on the worker) and a completion (on the UI thread,
// with the work's result). Submit, cancel and stop are UI-thread calls.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Event.h"
#include "platform/WorkerThread.h"

namespace device {

class CommandWorker {
 public:
  // Result handed to the completion of a job dropped before it ran.
  static constexpr int kCancelled = -900;

  // The work gets the worker's stop event: every wait inside it waits on that.
  using Work = std::function<int(platform::Event& stop)>;
  using Done = std::function<void(int result)>;

  CommandWorker();
  ~CommandWorker();
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  // Cuts the I/O in progress short (closing the device's channels); run by Stop.
  void SetCancelIo(std::function<void()> cancel) { m_cancelIo = std::move(cancel); }
  // Told on the UI thread when the worker gets its first outstanding job
  // (true) and when the last one has completed (false).
  void SetBusyHandler(std::function<void(bool busy)> handler);

  // Queues a job. A job with a non-empty key replaces a queued, not yet started
  // job of the same key (the replaced completion is not called): quick repeats
  // of one control send only the latest value.
  void Submit(Work work, Done done = {}, const std::string& key = {});
  // Drops the queued jobs; their completions get kCancelled at once.
  void CancelPending();
  // Drops the queued jobs without completing them, cancels the I/O in
  // progress and joins; true when the worker ended within timeoutMs.
  bool Stop(int timeoutMs);

  // Jobs submitted whose completion has not run yet (UI thread).
  int Outstanding() const;
  bool IsIdle() const { return Outstanding() == 0; }
  // True on the worker's own thread.
  bool IsWorkerThread() const;

 private:
  // Touched on the UI thread only; completions queued for the UI thread
  // share it and run only while it is alive.
  struct UiState {
    bool alive = true;
    int outstanding = 0;
    std::function<void(bool)> busy;
  };
  struct Job {
    Work work;
    Done done;
    std::string key;
    std::shared_ptr<UiState> ui;
  };

  void Body(platform::Event& stop);
  void EnsureStarted();
  static void Complete(const std::shared_ptr<UiState>& ui, const Done& done, int result);

  mutable std::mutex m_mutex;
  std::condition_variable m_cond;
  std::deque<Job> m_queue;
  std::thread::id m_threadId;
  std::shared_ptr<UiState> m_ui = std::make_shared<UiState>();
  std::function<void()> m_cancelIo;
  platform::WorkerThread m_thread;
};

}  // namespace device

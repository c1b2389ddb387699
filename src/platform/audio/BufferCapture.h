#pragma once
// A capture backend fed from memory, for tests: packets handed to Feed are
// delivered on the backend's own thread, in order, as a sound server would.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioCapture.h"

namespace platform {

class BufferCapture : public AudioCapture {
 public:
  explicit BufferCapture(AudioFormat format = {48000, 2});
  ~BufferCapture() override;

  bool Start(Handlers handlers) override;
  void Stop() override;
  bool IsRunning() const override;
  std::string DeviceName() const override;

  void Feed(std::vector<int16_t> packet);
  // Returns when every packet fed so far has been handed to the sink.
  void WaitDelivered();
  // Packets handed to the sink (silent ones are skipped, not counted).
  size_t Delivered() const;

 private:
  void Body();

  AudioFormat m_format;
  Handlers m_handlers;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<std::vector<int16_t>> m_packets;
  size_t m_delivered = 0;
  bool m_busy = false;
  bool m_stop = false;
  bool m_running = false;
  std::thread m_thread;
};

}  // namespace platform

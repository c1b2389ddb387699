#pragma once
// Captured packets on their way from the capture thread to the UI thread.
// Bounded: when the UI thread falls behind, the oldest packet gives way to
// the newest, so the capture thread never waits on the UI thread. The slots'
// buffers circulate between the queue and its reader, so a steady stream of
// packets allocates nothing.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

class PacketQueue {
 public:
  static constexpr size_t kReservedSamples = 4096;

  explicit PacketQueue(size_t capacity);

  // Copies the packet in; true when the queue was empty (the reader needs a wake-up).
  bool Push(const int16_t* samples, size_t count);
  // The oldest packet, swapped into `out`; false when there is none.
  bool Pop(std::vector<int16_t>& out);
  void Clear();
  size_t Size() const;
  size_t Capacity() const { return m_slots.size(); }
  // Packets that gave way to newer ones since the start.
  size_t Dropped() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::vector<int16_t>> m_slots;
  size_t m_head = 0;
  size_t m_count = 0;
  size_t m_dropped = 0;
};

}  // namespace audio

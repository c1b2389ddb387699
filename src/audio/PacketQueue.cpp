/*
 * Implements a fixed ring of packet buffers under one mutex, shared by a writer and a reader.
 * m_head is the oldest slot, and m_count slots follow it in order.
 */
#include "audio/PacketQueue.h"

#include <algorithm>

namespace audio {

// At least one slot is kept, so the modulo never divides by zero.
PacketQueue::PacketQueue(size_t capacity) : m_slots(std::max<size_t>(capacity, 1)) {
  for (auto& s : m_slots) s.reserve(kReservedSamples);
}

bool PacketQueue::Push(const int16_t* samples, size_t count) {
  std::lock_guard lock(m_mutex);
  const bool wasEmpty = m_count == 0;
  // When the ring is full, the oldest packet is discarded by advancing the head, which frees its
  // slot for the new one.
  if (m_count == m_slots.size()) {
    m_head = (m_head + 1) % m_slots.size();
    --m_count;
    ++m_dropped;
  }
  // This is the slot just past the newest one: for example, capacity 4, head 3 and count 2 give
  // slot 1.
  std::vector<int16_t>& slot = m_slots[(m_head + m_count) % m_slots.size()];
  slot.assign(samples, samples + count);
  ++m_count;
  return wasEmpty;
}

bool PacketQueue::Pop(std::vector<int16_t>& out) {
  std::lock_guard lock(m_mutex);
  if (m_count == 0) return false;
  // The swap hands the filled buffer to the caller and leaves the caller's old buffer in the slot,
  // so its capacity is reused.
  out.swap(m_slots[m_head]);
  m_slots[m_head].clear();
  m_head = (m_head + 1) % m_slots.size();
  --m_count;
  return true;
}

void PacketQueue::Clear() {
  std::lock_guard lock(m_mutex);
  for (auto& s : m_slots) s.clear();
  m_head = 0;
  m_count = 0;
}

size_t PacketQueue::Size() const {
  std::lock_guard lock(m_mutex);
  return m_count;
}

size_t PacketQueue::Dropped() const {
  std::lock_guard lock(m_mutex);
  return m_dropped;
}

}  // namespace audio

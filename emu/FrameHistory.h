#pragma once
// The lighting frames (command 0x12) a keyboard received, reassembled from
// their reports: each complete frame with the steady time its last report
// arrived, the newest kCapacity kept. A frame whose reports do not cover it
// from offset 0 to the end in order is counted as torn and not kept.
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace emu {

class FrameHistory {
 public:
  static constexpr size_t kCapacity = 512;
  using Clock = std::chrono::steady_clock;

  struct Frame {
    int64_t steadyUs = 0;  // microseconds of the steady clock
    std::vector<uint8_t> bytes;
  };

  // One report's payload at `offset` of a frame of `frameLength` bytes.
  void Add(uint32_t offset, const uint8_t* data, size_t length, size_t frameLength, Clock::time_point at);
  void Clear();

  std::vector<Frame> Last(size_t count) const;
  uint64_t Complete() const { return m_complete; }
  uint64_t Torn() const { return m_torn; }

 private:
  std::deque<Frame> m_frames;
  std::vector<uint8_t> m_building;
  size_t m_next = 0;  // the offset the next report of the frame must carry
  bool m_inFrame = false;
  uint64_t m_complete = 0;
  uint64_t m_torn = 0;
};

}  // namespace emu

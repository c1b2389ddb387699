#pragma once
// Per-key fade values and the position ring of the trail and reactive effects.
// A trail marks keys through the ring (`MarkFade`), moves the ring
// (`RotateRing`) and lets every key fade back to dark (`FadeStep`).
#include <array>
#include <cstdint>

namespace device {

class FadeRing {
 public:
  static constexpr int kFadeCount = 170;  // one per key index
  static constexpr int kRingSize = 23;
  static constexpr int kMarkedPositions = 9;  // ring positions the base `MarkFade` reads
  static constexpr int kFinerFadeMode = 21;   // music rhythm fades in finer steps

  // The value one fade step makes of v in this effect mode; 0 stays 0 and no value wraps.
  static uint8_t Faded(uint8_t v, int mode);

  // Fades one key; returns its new value (0 for a key outside the list, which is left alone).
  uint8_t FadeStep(int key, int mode);
  // Every ring position below `positions` (at most the ring size) that holds a
  // non-zero byte sets the fade value of the key with that position's index to 255.
  void MarkFade(int positions = kMarkedPositions);
  // Rotates the first `count` ring bytes (the whole ring by default) by one place:
  // towards higher indexes (the last to the front) when direction is set.
  void RotateRing(bool direction, int count = kRingSize);
  void ClearFade();

  uint8_t Fade(int key) const;
  void SetFade(int key, uint8_t value);
  uint8_t Ring(int position) const;
  void SetRing(int position, uint8_t value);

 private:
  std::array<uint8_t, kFadeCount> m_fade{};
  std::array<uint8_t, kRingSize> m_ring{};
};

}  // namespace device

/*
 * Holds per-key fade bytes and a 23-byte position ring. MarkFade lights keys whose ring slot is
 * set, RotateRing shifts the ring, and FadeStep decays one key per call using a per-mode decrement
 * table. Every accessor ignores indexes outside its array.
 */
#include "device/FadeRing.h"

#include <algorithm>
#include <cstddef>

namespace device {

namespace {

struct FadeRow {
  int atLeast;  // the row holds for values at or above this
  int decrement;
};

// First row that holds decides; values 1..16 always lose 1.
constexpr FadeRow kFinerRows[] = {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25}, {64, 20}, {32, 10}, {17, 5}};
constexpr FadeRow kMode0Rows[] = {{128, 40}, {64, 30}, {32, 15}, {17, 8}};
constexpr FadeRow kOtherRows[] = {{128, 40}, {64, 30}, {32, 10}, {17, 8}};

template <size_t N>
uint8_t Apply(const FadeRow (&rows)[N], uint8_t v) {
  // Rows run from the largest threshold down, so the first match picks the biggest decrement: 200
  // in mode 0 loses 40 to become 160, while 20 loses 8 to become 12.
  for (const FadeRow& row : rows)
    if (v >= row.atLeast) return static_cast<uint8_t>(v - row.decrement);
  return static_cast<uint8_t>(v == 0 ? 0 : v - 1);
}

bool InRange(int i, int size) { return i >= 0 && i < size; }

}  // namespace

uint8_t FadeRing::Faded(uint8_t v, int mode) {
  if (mode == kFinerFadeMode) return Apply(kFinerRows, v);
  if (mode == 0) return Apply(kMode0Rows, v);
  return Apply(kOtherRows, v);
}

uint8_t FadeRing::FadeStep(int key, int mode) {
  if (!InRange(key, kFadeCount)) return 0;
  uint8_t& v = m_fade[static_cast<size_t>(key)];
  v = Faded(v, mode);
  return v;
}

void FadeRing::MarkFade(int positions) {
  const int n = std::clamp(positions, 0, kRingSize);
  for (int i = 0; i < n; ++i)
    if (m_ring[static_cast<size_t>(i)] != 0) m_fade[static_cast<size_t>(i)] = 255;
}

void FadeRing::RotateRing(bool direction, int count) {
  const auto n = static_cast<std::ptrdiff_t>(std::clamp(count, 0, kRingSize));
  // A span of fewer than two bytes has nothing to rotate.
  if (n < 2) return;
  const auto first = m_ring.begin();
  if (direction)
    std::rotate(first, first + n - 1, first + n);
  else
    std::rotate(first, first + 1, first + n);
}

void FadeRing::ClearFade() {
  m_fade.fill(0);
  m_ring.fill(0);
}

uint8_t FadeRing::Fade(int key) const { return InRange(key, kFadeCount) ? m_fade[static_cast<size_t>(key)] : 0; }

void FadeRing::SetFade(int key, uint8_t value) {
  if (InRange(key, kFadeCount)) m_fade[static_cast<size_t>(key)] = value;
}

uint8_t FadeRing::Ring(int position) const {
  return InRange(position, kRingSize) ? m_ring[static_cast<size_t>(position)] : 0;
}

void FadeRing::SetRing(int position, uint8_t value) {
  if (InRange(position, kRingSize)) m_ring[static_cast<size_t>(position)] = value;
}

}  // namespace device

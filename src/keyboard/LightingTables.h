#pragma once
// The constant tables of the keyboard's lighting engine, written once: the
// fade curve, the key matrix (and its layout-5 copy), the rings, the key-order
// path and the tick thresholds by mode and speed.
#include <array>
#include <cstdint>

namespace keyboard {

namespace lighting {

inline constexpr int kKeys = 170;
inline constexpr uint8_t kNoKey = 170;  // key-order and matrix sentinel
inline constexpr uint8_t kNoRingKey = 255;
inline constexpr int kColumns = 23;
inline constexpr int kRows = 6;
inline constexpr int kRings = 12;
inline constexpr int kRingSize = 12;
inline constexpr int kKeyOrderLength = 83;
inline constexpr int kMusicLevels = 25;
inline constexpr int kAuxLevels = 6;
inline constexpr int kSpeeds = 6;

// Used by the level-driven modes 5, 9 (single colour) and 30.
inline constexpr std::array<uint8_t, 192> kFadeCurve = [] {
  constexpr uint8_t head[] = {0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140, 150, 158, 166,
                              175, 182, 191, 204, 220, 234, 255, 248, 241, 234, 227, 220, 213, 206, 200, 194, 188, 182,
                              176, 170, 164, 158, 152, 146, 140, 134, 129, 124, 119, 114, 109, 104, 99,  94,  89,  85,
                              81,  77,  73,  69,  65,  61,  57,  53,  49,  45,  42,  39,  36,  33,  30,  27,  24,  22,
                              20,  18,  16,  14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1};
  std::array<uint8_t, 192> curve{};
  for (size_t i = 0; i < sizeof head; ++i) curve[i] = head[i];
  return curve;
}();

using Matrix = std::array<std::array<uint8_t, kRows>, kColumns>;

// Column-major, row 0 the top row; kNoKey where the column has no key.
inline constexpr Matrix kKeyMatrix = [] {
  constexpr uint8_t x = kNoKey;
  Matrix m{};
  for (auto& column : m) column.fill(x);
  m[2] = {0, 21, 42, 63, 84, 105};
  m[3] = {1, 22, 43, 64, 102, 106};
  m[4] = {2, 23, 44, 65, 85, 107};
  m[5] = {3, 24, 45, 66, 86, x};
  m[6] = {4, 25, 46, 67, 87, x};
  m[7] = {x, 26, 47, 68, 88, 108};
  m[8] = {5, 27, 48, 69, 89, x};
  m[9] = {6, 28, 49, 70, 90, x};
  m[10] = {7, 29, 50, 71, 91, x};
  m[11] = {8, 30, 51, 72, 92, 109};
  m[12] = {9, 31, 52, 73, 93, 110};
  m[13] = {10, 32, 53, 74, 94, 112};
  m[14] = {11, 33, 54, 55, 100, 113};
  m[15] = {12, 34, 62, 75, 96, 114};
  m[16] = {x, 35, 56, 37, 58, 115};
  return m;
}();

// Layout 5 trades the places of keys 55 and 62 for key-press lookups.
inline constexpr Matrix kKeyMatrixLayout5 = [] {
  Matrix m = kKeyMatrix;
  m[14][3] = 62;
  m[15][2] = 55;
  return m;
}();

inline constexpr int kSwappedLayout = 5;

// From the centre out; kNoRingKey ends a ring.
inline constexpr std::array<std::array<uint8_t, kRingSize>, kRings> kRingTable = [] {
  std::array<std::array<uint8_t, kRingSize>, kRings> r{};
  for (auto& ring : r) ring.fill(kNoRingKey);
  auto set = [&r](int n, std::initializer_list<uint8_t> keys) {
    size_t i = 0;
    for (uint8_t k : keys) r[static_cast<size_t>(n)][i++] = k;
  };
  set(0, {49});
  set(1, {28, 48, 69, 70, 50, 29});
  set(2, {6, 27, 47, 68, 89, 90, 91, 71, 51, 30, 7});
  set(3, {5, 26, 46, 67, 88, 108, 92, 72, 52, 31, 8});
  set(4, {4, 25, 45, 66, 87, 109, 93, 73, 53, 32, 9});
  set(5, {3, 24, 44, 65, 86, 110, 94, 74, 54, 33, 10});
  set(6, {2, 23, 43, 64, 85, 107, 112, 100, 62, 55, 34, 11});
  set(7, {1, 22, 42, 63, 102, 106, 113, 96, 75, 12});
  set(8, {0, 21, 105, 114, 115, 58, 37, 35, 56, 56, 84});
  return r;
}();

// A path through the keyboard; the rest of its 170 places hold kNoKey.
inline constexpr std::array<uint8_t, kKeys> kKeyOrder = [] {
  constexpr uint8_t path[kKeyOrderLength] = {
      12,  11,  10,  9,   8,   7,   6,  5,  4,  3,  2,  1,  0,  21, 42, 63,  84, 105, 106, 107, 108,
      109, 110, 112, 113, 114, 115, 58, 37, 56, 35, 34, 33, 32, 31, 30, 29,  28, 27,  26,  25,  24,
      23,  22,  43,  64,  102, 85,  86, 87, 88, 89, 90, 91, 92, 93, 94, 100, 96, 62,  54,  53,  52,
      51,  50,  49,  48,  47,  46,  45, 44, 65, 66, 67, 68, 69, 70, 71, 72,  73, 74,  55,  75};
  std::array<uint8_t, kKeys> order{};
  order.fill(kNoKey);
  for (int i = 0; i < kKeyOrderLength; ++i) order[static_cast<size_t>(i)] = path[i];
  return order;
}();

// Counted ticks before a mode's generator runs again, by speed 0..5; -1 for
// modes without a row (mode 21 has its own rule, the rest play the custom sequence).
inline constexpr int kMusicMode = 21;
inline constexpr std::array<std::array<int8_t, kSpeeds>, 32> kTickThresholds = [] {
  std::array<std::array<int8_t, kSpeeds>, 32> t{};
  for (auto& row : t) row.fill(-1);
  constexpr std::array<int8_t, kSpeeds> common = {8, 6, 4, 2, 1, 0};
  constexpr std::array<int8_t, kSpeeds> slower = {5, 4, 3, 2, 1, 0};
  for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 22, 23, 24, 25, 29})
    t[static_cast<size_t>(m)] = common;
  t[26] = t[2];
  t[27] = t[23];
  t[15] = slower;
  t[17] = slower;
  t[16] = {4, 4, 4, 4, 4, 4};
  t[18] = {4, 4, 4, 4, 4, 4};
  t[30] = {1, 0, 0, 0, 0, 0};
  return t;
}();

// The threshold of a mode at a speed (speeds above 5 are 5); -1 when the mode has none.
constexpr int TickThreshold(int mode, int speed) {
  if (mode < 0 || mode >= static_cast<int>(kTickThresholds.size())) return -1;
  return kTickThresholds[static_cast<size_t>(mode)][static_cast<size_t>(speed < 0 ? 0 : speed > 5 ? 5 : speed)];
}

}  // namespace lighting

}  // namespace keyboard

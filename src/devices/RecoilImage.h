#pragma once
// The recoil image the mouse takes with its 56-byte data command: the macro
// image layout with the four guns as its records (AA 55, total size, record
// count 4, the four record offsets, then per gun its event count and events).
#include <array>
#include <cstdint>
#include <vector>

#include "devices/RecoilPattern.h"

namespace devices {

class RecoilImage {
 public:
  static constexpr int kGuns = 4;
  // The mouse's recoil memory.
  static constexpr int kMemoryBytes = 4096;
  static constexpr int kReportBytes = 56;

  using Guns = std::array<RecoilPattern, kGuns>;

  // 16 + 2·4 + 4·4 + 4·(all events), counted in 64 bits.
  static int64_t TotalLength(const Guns& guns);
  // True when an image of that length fits the recoil memory (and so its 16-bit size field).
  static bool Fits(int64_t totalLength, int memoryBytes = kMemoryBytes);
  // The image; empty when it does not fit.
  static std::vector<uint8_t> Build(const Guns& guns, int memoryBytes = kMemoryBytes);
  // Reports the upload takes.
  static int Reports(int64_t totalLength) {
    return static_cast<int>((totalLength + kReportBytes - 1) / kReportBytes);
  }
};

}  // namespace devices

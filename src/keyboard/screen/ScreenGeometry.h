#pragma once
// The keyboard screen's size and orientation as the information block gives
// them, checked before any screen feature uses them.
#include <cstdint>

namespace keyboard {

class DeviceInfo;

struct ScreenGeometry {
  static constexpr int kMaxWidth = 240;
  static constexpr int kMaxHeight = 135;

  int width = 0;
  int height = 0;
  bool transposed = false;  // imported pictures are transposed and flipped

  // 1..240 columns by 1..135 rows; anything else turns the screen features off.
  bool IsValid() const { return width >= 1 && width <= kMaxWidth && height >= 1 && height <= kMaxHeight; }
  int PixelCount() const { return IsValid() ? width * height : 0; }
  static ScreenGeometry FromInfo(const DeviceInfo& info);

  friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

}  // namespace keyboard

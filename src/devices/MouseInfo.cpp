#include "devices/MouseInfo.h"

#include <algorithm>

namespace devices {

int MouseInfo::DpiOfLevel(int level) const {
  const int s = Step();
  const int m = MinDpi();
  if (Sensor() == kWideSensor && level > kWideBaseLevel)
    return s * kWideBaseLevel + level * kWideStep + m - kWideBaseLevel * kWideStep;
  return level * s + m;
}

int MouseInfo::LevelOfDpi(long long value) const {
  const int m = MinDpi();
  const int top = MaxLevel();
  // Clamped before anything is stored in 16 bits: a long string of digits cannot wrap into a small level.
  value = std::clamp<long long>(value, m, std::max<long long>(m, DpiOfLevel(top)));
  long long level = 0;
  if (Sensor() == kWideSensor && value > kWideTypedThreshold)
    level = (value - m - kWideTypedThreshold) / kWideStep + kWideBaseLevel;
  else
    level = (value - m) / Step();
  return static_cast<int>(std::clamp<long long>(level, 0, top));
}

}  // namespace devices

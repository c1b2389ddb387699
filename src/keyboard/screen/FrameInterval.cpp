/*
 * Parses the interval text and clamps it to 60..65535: " 30 " gives 60 and "abc" gives 100.
 */
#include "keyboard/screen/FrameInterval.h"

#include <algorithm>

namespace keyboard {

int FrameInterval::ForUse(const QString& text) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok) return kDefault;
  return ForUse(static_cast<int>(std::clamp<qlonglong>(v, 0, kMaximum)));
}

int FrameInterval::ForUse(int value) { return std::clamp(value, kMinimum, kMaximum); }

double FrameInterval::FramesPerSecond(int intervalForUse) { return 1000.0 / ForUse(intervalForUse); }

}  // namespace keyboard

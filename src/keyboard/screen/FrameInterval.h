#pragma once
// The frame interval as it goes to the keyboard and into videos: the edit's
// text read as milliseconds, empty or unreadable meaning 100, below 60 raised
// to 60, above 65535 held there.
#include <QString>

namespace keyboard {

class FrameInterval {
 public:
  static constexpr int kDefault = 100;
  static constexpr int kMinimum = 60;
  static constexpr int kMaximum = 65535;

  static int ForUse(const QString& text);
  static int ForUse(int value);
  // Frames per second of an exported video: 1000 / interval.
  static double FramesPerSecond(int intervalForUse);
};

}  // namespace keyboard

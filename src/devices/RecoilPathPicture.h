#pragma once
// The picture of a gun in the recoil editor: the path the pattern moves the
// pointer along, bullet after bullet, with the chosen bullet marked.
#include <QImage>
#include <QPoint>
#include <QSize>
#include <vector>

#include "devices/RecoilPattern.h"

namespace devices {

class RecoilPathPicture {
 public:
  // Where the pointer is after each bullet, from (0, 0): X "down" moves left,
  // Y "down" moves up (screen coordinates, y growing downwards).
  static std::vector<QPoint> Path(const RecoilPattern& pattern);
  // The path scaled into `size`, on a transparent ground.
  static QImage Draw(const RecoilPattern& pattern, int currentBullet, QSize size);
};

}  // namespace devices

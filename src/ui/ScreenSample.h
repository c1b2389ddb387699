#pragma once
// The average colour of a square at the centre of the primary screen, as
// screen follow shows it on the keys. Runs on the UI thread.
#include <QImage>
#include <QRgb>
#include <optional>

namespace ui {

class ScreenSample {
 public:
  static constexpr int kSize = 100;

  // Mean red, green and blue of every pixel; nothing for an empty image.
  static std::optional<QRgb> Average(const QImage& image);
  // Grabs the kSize square whose corner is at (width/2 - 50, height/2 - 50)
  // of the primary screen; nothing when there is no screen or the grab is empty.
  static std::optional<QRgb> CentreOfPrimaryScreen();
};

}  // namespace ui

/*
 * Averages the colour of a kSize square grabbed from the middle of the primary screen.
 */
#include "ui/ScreenSample.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace ui {

std::optional<QRgb> ScreenSample::Average(const QImage& image) {
  // Empty images give nothing, so n below is never zero.
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
  // Converting to RGB32 lets each scanline be read as QRgb values whatever the source format.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  uint64_t r = 0, g = 0, b = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Sums are 64-bit, so large grabs cannot overflow them.
      r += static_cast<uint64_t>(qRed(line[x]));
      g += static_cast<uint64_t>(qGreen(line[x]));
      b += static_cast<uint64_t>(qBlue(line[x]));
    }
  }
  const uint64_t n = static_cast<uint64_t>(rgb.width()) * static_cast<uint64_t>(rgb.height());
  // Integer division truncates, so channel sums of 3 over 2 pixels give 1.
  return qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

std::optional<QRgb> ScreenSample::CentreOfPrimaryScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const QRect geometry = screen->geometry();
  // On a 1920×1080 screen the square's top-left corner is (910, 490).
  const QPixmap grab =
      screen->grabWindow(0, geometry.width() / 2 - kSize / 2, geometry.height() / 2 - kSize / 2, kSize, kSize);
  return Average(grab.toImage());
}

}  // namespace ui

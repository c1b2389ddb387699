#pragma once
// Colour maths of the colour palette, free of widgets: hue/saturation/value
// and 32-bit alpha-red-green-blue colours, and where a colour sits on the
// palette's surface (hue left to right, saturation from full at the top to
// none at the bottom) and on its value bar (dark at the left).
#include <cstdint>

namespace controls {

struct Hsv {
  double h = 0;  // 0 <= h < 360
  double s = 0;  // 0..1
  double v = 0;  // 0..1
};

class PaletteColor {
 public:
  // Opaque 0xFFRRGGBB; out-of-range inputs are held to their ranges (hue wraps).
  static uint32_t ToArgb(const Hsv& hsv);
  // The alpha byte is ignored. A grey has hue 0 and saturation 0.
  static Hsv FromArgb(uint32_t argb);

  // Hue and saturation of a point on a surface of width x height pixels;
  // points outside are held to the edge; a surface of 0 or 1 pixel gives 0 / full.
  static void SurfacePick(int x, int y, int width, int height, double* hue, double* saturation);
  // The pixel of the surface showing that hue and saturation.
  static void SurfacePoint(const Hsv& hsv, int width, int height, int* x, int* y);
  // Value of a point on a bar of the given width, held to 0..1.
  static double BarPick(int x, int width);
  static int BarPoint(double value, int width);
};

}  // namespace controls

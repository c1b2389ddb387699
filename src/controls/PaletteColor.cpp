/*
 * Converts between hue/saturation/value and packed colours with the hexcone formulas. It also maps
 * palette pixels to colour components, and back, by linear scaling over width - 1 or height - 1
 * steps. This makes the first and last pixels land on the ends of each range.
 */
#include "controls/PaletteColor.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {
// NaN becomes 0 here, since std::clamp would return NaN unchanged.
double Clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
uint32_t Byte(double unit) { return static_cast<uint32_t>(std::lround(Clamp01(unit) * 255.0)); }
}  // namespace

uint32_t PaletteColor::ToArgb(const Hsv& in) {
  const double s = Clamp01(in.s), v = Clamp01(in.v);
  // Infinite or NaN hues become 0. fmod keeps the sign, so -30 stays -30 and is then wrapped to
  // 330.
  double h = std::isfinite(in.h) ? std::fmod(in.h, 360.0) : 0.0;
  if (h < 0) h += 360.0;
  const double c = v * s;
  const double hp = h / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  // Example: h = 200, s = 1, v = 1 gives c = 1, hp = 3.33 and x = 1 - |1.33 - 1| = 0.67, which is
  // sector 3. That makes g = 0.67 and b = 1, and the result is 0xFF00AAFF.
  switch (static_cast<int>(hp) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const double m = v - c;
  return 0xFF000000u | Byte(r + m) << 16 | Byte(g + m) << 8 | Byte(b + m);
}

Hsv PaletteColor::FromArgb(uint32_t argb) {
  const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double d = mx - mn;
  Hsv out;
  out.v = mx;
  // Black gets saturation 0 rather than a division by zero; greys (d = 0) keep hue 0.
  out.s = mx > 0 ? d / mx : 0.0;
  if (d > 0) {
    if (mx == r)
      out.h = 60.0 * std::fmod((g - b) / d, 6.0);
    else if (mx == g)
      out.h = 60.0 * ((b - r) / d + 2.0);
    else
      out.h = 60.0 * ((r - g) / d + 4.0);
    // The red branch can give a negative hue: magenta has (g - b) / d = -1, so h = -60, wrapped to
    // 300.
    if (out.h < 0) out.h += 360.0;
    if (out.h >= 360.0) out.h -= 360.0;
  }
  return out;
}

void PaletteColor::SurfacePick(int x, int y, int width, int height, double* hue, double* saturation) {
  const double fx = width > 1 ? Clamp01(static_cast<double>(x) / (width - 1)) : 0.0;
  const double fy = height > 1 ? Clamp01(static_cast<double>(y) / (height - 1)) : 0.0;
  // The right edge would be 360, the same hue as the left edge.
  *hue = std::min(fx * 360.0, 359.999);
  *saturation = 1.0 - fy;
}

void PaletteColor::SurfacePoint(const Hsv& hsv, int width, int height, int* x, int* y) {
  *x = width > 1 ? static_cast<int>(std::lround(std::clamp(hsv.h, 0.0, 360.0) / 360.0 * (width - 1))) : 0;
  *y = height > 1 ? static_cast<int>(std::lround((1.0 - Clamp01(hsv.s)) * (height - 1))) : 0;
}

double PaletteColor::BarPick(int x, int width) { return width > 1 ? Clamp01(static_cast<double>(x) / (width - 1)) : 1.0; }

int PaletteColor::BarPoint(double value, int width) {
  return width > 1 ? static_cast<int>(std::lround(Clamp01(value) * (width - 1))) : 0;
}

}  // namespace controls

// The burst scattering: a broken ring of sparkles.
#include <cmath>

#include "Sparks.h"

using namespace sheetc;

SHEETC_PATTERN(24, 24) {
  c.Ring(12, 12, 9, 9, 1.2, Col(3, 7, 0));
  for (int k = 0; k < 8; ++k) {
    double a = k * 3.14159265358979 / 4 + 0.4;
    double x = 12 + 9 * std::cos(a), y = 12 + 9 * std::sin(a);
    c.Rect(static_cast<int>(x) - 1, static_cast<int>(y) - 1, 3, 3, Col(7, 7, 1));
    c.Set(static_cast<int>(x), static_cast<int>(y), Col(7, 7, 3));
  }
  // Sets one ring pixel to Clear at each multiple of 45 degrees, about midway between the
  // sparkles, which are turned by 0.4 radians (23 degrees). It must follow the ring, which would
  // cover the gaps.
  for (int k = 0; k < 16; k += 2) {
    double a = k * 3.14159265358979 / 8;
    c.Set(static_cast<int>(12 + 9 * std::cos(a)), static_cast<int>(12 + 9 * std::sin(a)), Clear);
  }
}

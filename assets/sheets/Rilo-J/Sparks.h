// The spark: a star that bursts, then scatters.
#pragma once

#include <cmath>

#include "Sheetc.h"

namespace sparks {

using namespace sheetc;

inline void Star(Canvas& c, double cx, double cy, int points, double outer, double inner, double turn,
                 Pixel p) {
  std::vector<Point> pts;
  for (int k = 0; k < 2 * points; ++k) {
    double a = turn + k * 3.14159265358979 / points, r = k % 2 ? inner : outer;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  c.Polygon(pts, p);
}

}  // namespace sparks

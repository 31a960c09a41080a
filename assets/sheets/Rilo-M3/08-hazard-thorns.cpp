// Hazard: a tangle of purple thorn vines.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Fill(Col(0, 1, 1));
  const double kPi = 3.14159265358979;
  for (int k = 0; k < 2; ++k) {
    double y0 = 8 + 16 * k;
    std::vector<Point> pts;
    // The points run past both borders so the stroke's ends fall outside the tile. One full sine
    // period spans 32 pixels, so the vine meets its neighbour.
    for (int x = -2; x <= 34; ++x)
      pts.push_back({x + 0.5, y0 + 4 * std::sin(2 * kPi * x / 32 + k * kPi)});
    c.Stroke(pts, 3, Col(0, 3, 1));
    c.Stroke(pts, 1.8, Col(1, 5, 2));
    // Thorns up and down along the vine.
    for (int t = 0; t < 4; ++t) {
      int x = 4 + 8 * t;
      // Follows the vine's own curve, so each thorn's base sits on it.
      double y = y0 + 4 * std::sin(2 * kPi * x / 32 + k * kPi);
      int dir = t % 2 ? 1 : -1;
      c.Polygon({{x - 3.0, y}, {x + 0.5, y + dir * 9.0}, {x + 4.0, y}}, Col(2, 6, 2));
      c.Polygon({{x - 1.0, y}, {x + 0.5, y + dir * 8.0}, {x + 1.0, y}}, Col(5, 7, 3));
    }
  }
}

// Hazard: sharp stone spikes with red tips over a dark pit.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Fill(Col(1, 1, 0));
  c.Rect(0, 26, 32, 6, Col(2, 2, 1));
  // Two spikes in front, a half one at each border behind (they join with the neighbours).
  auto spike = [&](double mid, double top, Pixel dark, Pixel lit) {
    c.Polygon({{mid - 7, 28}, {mid, top}, {mid + 7, 28}}, dark);
    c.Polygon({{mid - 5, 28}, {mid, top + 3}, {mid, 28}}, lit);
    c.Line(static_cast<int>(mid) - 1, static_cast<int>(top) + 1, static_cast<int>(mid), static_cast<int>(top) + 1,
           Col(1, 7, 1));
    c.Line(static_cast<int>(mid) - 1, static_cast<int>(top) + 2, static_cast<int>(mid), static_cast<int>(top) + 2,
           Col(1, 7, 1));
    c.Set(static_cast<int>(mid) - 1, static_cast<int>(top) + 3, Col(0, 5, 0));
  };
  spike(0, 6, Col(2, 2, 1), Col(3, 3, 2));
  spike(32, 6, Col(2, 2, 1), Col(3, 3, 2));
  spike(16, 6, Col(2, 2, 1), Col(3, 3, 2));
  spike(8, 1, Col(3, 3, 1), Col(5, 5, 2));
  spike(24, 1, Col(3, 3, 1), Col(5, 5, 2));
  c.HLine(0, 31, 28, Col(0, 1, 0));
  for (int x = 0; x < 32; x += 4) c.Set(x + 1, 30, Col(3, 3, 1));
}

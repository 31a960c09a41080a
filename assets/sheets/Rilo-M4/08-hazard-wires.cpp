// Hazard: live wires crackling in a steel duct (also the middle wall row of the ending's fall).
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Fill(Col(0, 0, 1));
  // Duct rails at the top and the bottom.
  c.Rect(0, 0, 32, 4, Col(3, 3, 2));
  c.HLine(0, 31, 0, Col(5, 5, 3));
  c.HLine(0, 31, 4, Col(0, 0, 0));
  c.Rect(0, 28, 32, 4, Col(3, 3, 2));
  c.HLine(0, 31, 27, Col(0, 0, 0));
  c.HLine(0, 31, 28, Col(5, 5, 3));
  for (int x = 3; x < 32; x += 8) {
    c.VLine(x, 5, 26, Col(1, 1, 2));
  }
  // Two bolts zigzagging across, meeting their neighbours at the borders.
  const std::vector<Point> a = {{0, 12}, {5, 8}, {10, 15}, {15, 9}, {20, 17}, {26, 10}, {32, 12}};
  const std::vector<Point> b = {{0, 21}, {6, 24}, {11, 18}, {17, 23}, {22, 19}, {27, 25}, {32, 21}};
  c.Stroke(a, 1.5, Col(3, 2, 3));
  c.Stroke(b, 1.5, Col(3, 2, 3));
  c.Stroke(a, 0.6, Col(7, 7, 3));
  c.Stroke(b, 0.6, Col(7, 6, 3));
  c.Disc(15, 9, 2, Col(7, 7, 3));
}

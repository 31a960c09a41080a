// The first wall row of the ending's fall: the armoured top of the fortress's underside.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, m4::Body(x, y));
  c.Rect(0, 0, 32, 8, Col(2, 2, 1));
  c.HLine(0, 31, 0, Col(0, 0, 0));
  c.HLine(0, 31, 1, Col(5, 5, 3));
  c.HLine(0, 31, 7, Col(0, 0, 0));
  // Yellow and black warning stripes.
  for (int x = 0; x < 32; ++x)
    for (int y = 2; y < 7; ++y) c.Set(x, y, ((x + y) / 4) % 2 ? Col(6, 7, 0) : Col(1, 1, 0));
}

// The last wall row of the ending's fall: the fortress's hull ends over the first stage's sky.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get("Rilo-M1", 0), 0, 0);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, m4::Body(x, y));
  c.Rect(0, 16, 32, 4, Col(2, 2, 1));
  c.HLine(0, 31, 16, Col(5, 5, 3));
  c.HLine(0, 31, 20, Col(0, 0, 0));
  // A thruster nozzle hanging under the hull, with its glow.
  c.Polygon({{10, 20}, {22, 20}, {20, 26}, {12, 26}}, Col(2, 2, 1));
  c.HLine(12, 19, 26, Col(0, 0, 0));
  c.Line(10, 20, 12, 26, Col(0, 0, 0));
  c.Line(21, 20, 19, 26, Col(0, 0, 0));
  c.HLine(13, 18, 21, Col(4, 4, 2));
  c.Ellipse(16, 28.5, 3, 2, Col(3, 7, 0));
  c.Ellipse(16, 28, 1.5, 1, Col(7, 7, 2));
  // Lamps.
  c.Rect(3, 18, 2, 1, Col(2, 7, 1));
  c.Rect(27, 18, 2, 1, Col(2, 7, 1));
}

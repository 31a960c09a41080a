// A small ringed planet far away.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(0), 0, 0);
  c.Disc(16, 16, 7, Col(3, 5, 2));
  c.Disc(14.5, 14.5, 5, Col(4, 6, 2));
  c.Disc(13, 13, 2, Col(6, 7, 3));
  c.Ring(16, 16.5, 13, 3.5, 1.2, Col(5, 5, 3));
  c.Ellipse(16, 12, 7, 4, Col(3, 5, 2));  // the ring passes behind the planet's top
  c.Ellipse(14.5, 12.5, 5, 3, Col(4, 6, 2));
  c.Disc(13, 13, 2, Col(6, 7, 3));
}

// Extra: the earth with a buried shell.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(5), 0, 0);
  c.Disc(16, 16, 8, Col(2, 2, 0));
  c.Disc(16, 16, 7, Col(5, 5, 2));
  c.Ring(16, 16, 7, 7, 1, Col(4, 4, 1));
  // The centres step up and right as the radii shrink, so the three rings read as a coil.
  c.Ring(17, 15, 4.5, 4.5, 1, Col(4, 4, 1));
  c.Ring(17.5, 14.5, 2, 2, 1, Col(4, 4, 1));
  c.Set(13, 12, Col(6, 6, 3));
  c.Set(12, 13, Col(6, 6, 3));
}

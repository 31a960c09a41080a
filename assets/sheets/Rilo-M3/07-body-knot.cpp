// Extra: the ground with a knot of roots.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(5), 0, 0);
  c.Disc(16, 17, 7, Col(1, 2, 0));
  c.Ring(16, 17, 6, 6, 2, Col(4, 5, 1));
  c.Ring(16, 17, 3, 3, 1.5, Col(3, 4, 1));
  c.Set(16, 17, Col(4, 5, 1));
}

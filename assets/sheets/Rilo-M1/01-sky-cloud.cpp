// A small drifting cloud in the rain.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(0), 0, 0);
  Canvas puff(32, 32);
  puff.Ellipse(16, 19, 12, 5, Col(5, 4, 2));
  puff.Disc(11, 16, 5, Col(5, 4, 2));
  puff.Disc(19, 14, 6.5, Col(5, 4, 2));
  puff.Ellipse(18, 13, 4, 3, Col(6, 5, 3));
  puff.Ellipse(11, 15, 2.5, 2, Col(6, 5, 3));
  puff.Ellipse(16, 22, 10, 2, Col(4, 4, 2));
  c.Blit(puff, 0, 0);
  // Two drops under the cloud.
  c.Set(10, 26, Col(6, 5, 3));
  c.Set(9, 27, Col(6, 5, 3));
  c.Set(21, 27, Col(6, 5, 3));
  c.Set(20, 28, Col(6, 5, 3));
}

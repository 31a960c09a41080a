// Extra: the rock with a magma pocket.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(5), 0, 0);
  c.Ellipse(16, 17, 9, 6, Col(0, 1, 0));
  c.Ellipse(16, 17, 8, 5, Col(3, 7, 0));
  c.Ellipse(15, 16, 5, 2.5, Col(5, 7, 1));
  c.Ellipse(14, 15.5, 2, 1, Col(7, 7, 2));
}

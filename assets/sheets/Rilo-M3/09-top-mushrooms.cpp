// Extra: the mossy top with two small mushrooms.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(3), 0, 0);
  for (int x : {9, 22}) {
    c.Rect(x - 1, 4, 2, 4, Col(6, 6, 3));
    c.Ellipse(x, 4, 4, 2.5, Col(1, 6, 1));
    c.Set(x - 1, 3, Col(7, 7, 3));
  }
}

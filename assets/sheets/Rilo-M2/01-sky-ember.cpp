// A glowing cinder drifting down with its trail.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(0), 0, 0);
  for (int k = 0; k < 9; ++k) {
    c.Set(8 + k, 6 + k, k < 4 ? Col(1, 4, 1) : Col(2, 6, 0));
    c.Set(9 + k, 6 + k, k < 4 ? Col(1, 4, 1) : Col(3, 7, 0));
  }
  c.Disc(20, 18, 3.5, Col(3, 7, 0));
  c.Disc(20, 18, 2.2, Col(5, 7, 1));
  c.Disc(19.5, 17.5, 1, Col(7, 7, 3));
}

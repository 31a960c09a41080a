// A glowing fruit hanging among the leaves.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(0), 0, 0);
  c.Line(16, 0, 16, 14, Col(4, 3, 0));
  c.Line(17, 0, 17, 13, Col(2, 2, 0));
  // Radius 6 beneath radius 5 leaves a one-pixel rim; the highlights after it sit up and left of
  // centre.
  c.Disc(16.5, 20, 6, Col(1, 3, 1));
  c.Disc(16.5, 20, 5, Col(4, 7, 1));
  c.Disc(15, 18.5, 2.2, Col(7, 7, 2));
  c.Set(14, 17, Col(7, 7, 3));
  c.Ellipse(20, 13, 3.5, 1.5, Col(5, 2, 0));
}

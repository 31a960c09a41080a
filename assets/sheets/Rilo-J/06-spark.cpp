/*
 * Two nested eight-pointed stars; the outer radius 12 about centre 12 just reaches the borders.
 */
#include "Sparks.h"

using namespace sheetc;

SHEETC_PATTERN(24, 24) {
  sparks::Star(c, 12, 12, 8, 12, 5, -1.5708, Col(2, 7, 0));
  sparks::Star(c, 12, 12, 8, 10, 4, -1.5708, Col(5, 7, 1));
  c.Disc(12, 12, 4.5, Col(7, 7, 2));
  c.Disc(12, 12, 2.5, Col(7, 7, 3));
}

/*
 * Two nested four-pointed stars around a small disc, first tip straight up.
 */
#include "Sparks.h"

using namespace sheetc;

SHEETC_PATTERN(24, 24) {
  sparks::Star(c, 12, 12, 4, 9, 3, -1.5708, Col(3, 7, 0));
  sparks::Star(c, 12, 12, 4, 6, 2, -1.5708, Col(7, 7, 1));
  c.Disc(12, 12, 2, Col(7, 7, 3));
}

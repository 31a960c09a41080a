// Extra: the rock crossed by a lava vein.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(5), 0, 0);
  c.Stroke({{4, 3}, {11, 12}, {9, 19}, {18, 25}, {27, 29}}, 1.6, Col(0, 1, 0));
  c.Stroke({{4, 3}, {11, 12}, {9, 19}, {18, 25}, {27, 29}}, 0.8, Col(5, 7, 1));
}

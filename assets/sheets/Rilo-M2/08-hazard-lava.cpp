// Hazard: molten lava.
#include "Style.h"

SHEETC_PATTERN(32, 32) {
  // Covers the whole tile, so the bubbles must be drawn after it. Phase 0 leaves the field
  // unshifted.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, m2::Lava(x, y, 0));
  // Bubbles.
  c.Ring(9, 10, 3, 3, 1, sheetc::Col(7, 7, 2));
  c.Ring(24, 23, 2, 2, 1, sheetc::Col(7, 7, 2));
  c.Set(8, 9, sheetc::Col(7, 7, 3));
}

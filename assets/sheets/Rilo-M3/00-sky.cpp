/*
 * Fills the tile with stage 3's leaf backdrop, one m3::Sky call per pixel.
 */
#include "Style.h"

SHEETC_PATTERN(32, 32) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.Set(x, y, m3::Sky(x, y));
}

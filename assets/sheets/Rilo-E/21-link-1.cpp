/*
 * Draws the ring slightly turned: index 1 of 0 to 3 gives radius 5.3, above 2.5, so the hole
 * stays.
 */
#include "Foes.h"

SHEETC_PATTERN(16, 16) { foes::Link(c, 1); }

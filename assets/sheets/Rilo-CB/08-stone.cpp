/*
 * Draws a bevelled eight-cornered rock with thin lava veins stroked over it.
 */
#include "Volcano.h"

SHEETC_PATTERN(16, 16) { volcano::Stone(c); }

/*
 * Draws the volcano at rest: false leaves out embers and cracks and keeps the lava dark.
 */
#include "Volcano.h"

SHEETC_PATTERN(96, 64) { volcano::Volcano(c, false); }

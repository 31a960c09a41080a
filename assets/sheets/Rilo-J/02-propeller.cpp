/*
 * The still propeller at full scale, its two blades spanning the whole 32-pixel width.
 */
#include "Hero.h"

SHEETC_PATTERN(32, 12) { hero::Propeller(c, false); }

/*
 * Draws the fighter in level flight; the 0 is a turn angle about (16, 8.5), not a frame number.
 */
#include "Foes.h"

SHEETC_PATTERN(32, 16) { foes::Fighter(c, 0); }

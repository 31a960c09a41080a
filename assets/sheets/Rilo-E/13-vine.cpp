/*
 * Draws one stem segment; its sway has a 32-pixel period, the pattern's height, so stacked copies
 * join.
 */
#include "Foes.h"

SHEETC_PATTERN(16, 32) { foes::Vine(c); }

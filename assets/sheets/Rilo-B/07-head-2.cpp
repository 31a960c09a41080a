/*
 * Draws the head turned 2 × 45 = 90 degrees clockwise, so its barrel points right.
 */
#include "Boss.h"

SHEETC_PATTERN(32, 32) { boss::Head(c, 2); }

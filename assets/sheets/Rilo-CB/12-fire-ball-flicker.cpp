/*
 * Draws the second flicker frame: offset 2 instead of −2 moves the outer flame tips to x 8, 10 and
 * 20.
 */
#include "Volcano.h"

SHEETC_PATTERN(24, 24) { volcano::FireBall(c, 1); }

/*
 * Draws the thunder spark on a square 24 × 24 pattern.
 */
#include "Weather.h"

SHEETC_PATTERN(24, 24) { weather::ThunderSpark(c); }

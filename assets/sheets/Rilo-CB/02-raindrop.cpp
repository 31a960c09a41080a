/*
 * Draws the raindrop on a narrow pattern, three times as tall as wide.
 */
#include "Weather.h"

SHEETC_PATTERN(4, 12) { weather::Raindrop(c); }

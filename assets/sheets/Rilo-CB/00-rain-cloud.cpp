/*
 * Draws the rain cloud, passing 0, on a 96 × 48 pattern.
 */
#include "Weather.h"

SHEETC_PATTERN(96, 48) { weather::RainCloud(c, 0); }

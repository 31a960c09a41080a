/*
 * Draws the dark cloud, passing 0, at the rain cloud's pattern size.
 */
#include "Weather.h"

SHEETC_PATTERN(96, 48) { weather::DarkCloud(c, 0); }

/*
 * Paints the craft back to front, so cockpit and ports overlay the hull.
 */
#include "Boss.h"

SHEETC_PATTERN(112, 48) { boss::Craft(c); }

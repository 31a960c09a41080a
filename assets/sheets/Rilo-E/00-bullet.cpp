/*
 * Draws a round four-tone bullet with a white glint at (3, 3).
 */
#include "Foes.h"

SHEETC_PATTERN(8, 8) { foes::Bullet(c); }

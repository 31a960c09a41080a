/*
 * Draws the smoke trail before the shell, so the shell covers the trail's left end.
 */
#include "Cannon.h"

SHEETC_PATTERN(16, 8) { cannon::Shot(c); }

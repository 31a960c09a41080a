/*
 * Draws the vine bead; radius 6.4 about (8, 8) leaves a margin.
 */
#include "Boss.h"

SHEETC_PATTERN(16, 16) { boss::Bead(c); }

/*
 * Draws pose 0, the closed bud, which returns before any feet or face are drawn.
 */
#include "Flower.h"

SHEETC_PATTERN(24, 24) { flower::Small(c, 0); }

/*
 * Draws an ink drop from a pointed tip over a disc, lit on the left.
 */
#include "Boss.h"

SHEETC_PATTERN(8, 12) { boss::InkDrop(c); }

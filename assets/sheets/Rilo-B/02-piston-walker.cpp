/*
 * Draws the walker from the rail slot up, so collar and housing cover the chassis top.
 */
#include "Boss.h"

SHEETC_PATTERN(48, 32) { boss::Walker(c); }

/*
 * Draws the bird with raised wings; false would mirror their points through 25.5 - y.
 */
#include "Foes.h"

SHEETC_PATTERN(32, 24) { foes::Bird(c, true); }

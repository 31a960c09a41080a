/*
 * Draws the monkey's second step: any frame but 0 puts the far limbs forward, the near ones back.
 */
#include "Foes.h"

SHEETC_PATTERN(32, 32) { foes::MonkeyWalk(c, 1); }

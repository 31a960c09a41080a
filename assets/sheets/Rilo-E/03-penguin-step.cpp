/*
 * Draws the penguin's wide stride: frame 0 sets the feet at x 7 and 16, without lean.
 */
#include "Foes.h"

SHEETC_PATTERN(24, 32) { foes::Penguin(c, 0); }

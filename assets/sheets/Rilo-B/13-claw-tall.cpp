/*
 * Draws the claw in stance 0, toes on row 61; a nonzero stance crouches.
 */
#include "Boss.h"

SHEETC_PATTERN(48, 88) { boss::Claw(c, 0); }

/*
 * Draws the wasp on its thread, the body turned by 1.75 radians, about 100 degrees.
 */
#include "Foes.h"

SHEETC_PATTERN(24, 24) { foes::WaspHanging(c); }

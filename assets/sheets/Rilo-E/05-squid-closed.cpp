/*
 * Draws the squid at rest; false gives a taller, narrower mantle and slit eyes.
 */
#include "Foes.h"

SHEETC_PATTERN(32, 32) { foes::Squid(c, false); }

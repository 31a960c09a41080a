/*
 * Draws the propeller's blur, brighter left of the hub so that mirroring reads as turning.
 */
#include "Boss.h"

SHEETC_PATTERN(96, 16) { boss::Propeller(c, true); }

/*
 * Draws the mount first, so the barrel and breech overlap its top.
 */
#include "Cannon.h"

SHEETC_PATTERN(32, 32) { cannon::Cannon(c); }

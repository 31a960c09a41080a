/*
 * Draws the chewing flower: a swell of 1.5 widens the face radii to 18.5 × 19.5 and the eyes shut.
 */
#include "Flower.h"

SHEETC_PATTERN(80, 80) { flower::Big(c, flower::Mouth::Chew); }

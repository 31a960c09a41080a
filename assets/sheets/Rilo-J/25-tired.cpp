/*
 * The tired hero with legs together, head sunk 2.5 pixels.
 */
#include "Hero.h"

SHEETC_PATTERN(32, 32) { hero::Draw(c, {1, hero::Face::Tired, false, 2.5}); }

// Turning round: facing the player for a moment.
#include "Hero.h"

SHEETC_PATTERN(32, 32) { hero::Draw(c, {1, hero::Face::Front, false, 0}); }

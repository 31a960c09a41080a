// Standing, and the other walking and falling frame.
#include "Hero.h"

SHEETC_PATTERN(32, 32) { hero::Draw(c, {1, hero::Face::Side, false, 0}); }

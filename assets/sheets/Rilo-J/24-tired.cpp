// Low power: drooping, sweating.
#include "Hero.h"

SHEETC_PATTERN(32, 32) { hero::Draw(c, {0, hero::Face::Tired, false, 1.5}); }

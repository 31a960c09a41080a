// The hero with its propeller, small: the head-up picture beside the lives.
#include "Hero.h"

SHEETC_PATTERN(29, 28) {
  hero::Draw(c, {1, hero::Face::Side, false, 0}, 0.66, 4, 6.2);
  hero::Propeller(c, false, 0.66, 7.5, 0);
}

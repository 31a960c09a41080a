// The hurt frame in a flash of light; the game picks 8 or 9 at random every step.
#include "Hero.h"

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(8), 0, 0);
  hero::Flash(c);
}

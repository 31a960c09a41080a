// The blank cell: the calm backdrop of the title and the game-over scene, tiled.
#include "Sheetc.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Fill(Col(1, 1, 2));
  // A quiet lattice of diamonds.
  for (int k = 0; k < 32; ++k) {
    c.Set(k, (k + 16) % 32, Col(1, 1, 1));
    c.Set(k, (48 - k) % 32, Col(1, 1, 1));
  }
  c.Set(16, 16, Col(2, 2, 2));
  c.Set(0, 0, Col(2, 2, 2));
}

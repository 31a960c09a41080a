// Extra: the flat top with small flowers in the grass.
#include "Style.h"

using namespace sheetc;

SHEETC_PATTERN(32, 32) {
  c.Blit(lib.Get(3), 0, 0);
  const int spots[][2] = {{7, 3}, {17, 4}, {25, 3}};
  for (const auto& s : spots) {
    c.Set(s[0], s[1] - 1, Col(7, 7, 3));
    c.Set(s[0] - 1, s[1], Col(7, 7, 3));
    c.Set(s[0] + 1, s[1], Col(7, 7, 3));
    c.Set(s[0], s[1] + 1, Col(7, 7, 3));
    c.Set(s[0], s[1], Col(6, 7, 0));
  }
}

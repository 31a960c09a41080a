// The pop-up's "00", drawn beside the hundreds one pixel lower (so its figures sit one row
// higher in the pattern to share the baseline).
#include "Digits.h"

SHEETC_PATTERN(16, 12) { digits::Draw(c, -1, 0, "00"); }

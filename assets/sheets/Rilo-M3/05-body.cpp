/*
 * Draws the body piece by handing stage 3's style to tiles::Draw.
 */
#include "Style.h"

SHEETC_PATTERN(32, 32) { tiles::Draw(c, m3::Look(), tiles::kBody); }

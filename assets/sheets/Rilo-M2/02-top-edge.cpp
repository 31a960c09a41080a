/*
 * Draws the top-edge piece by handing stage 2's style to tiles::Draw.
 */
#include "Style.h"

SHEETC_PATTERN(32, 32) { tiles::Draw(c, m2::Look(), tiles::kTopEdge); }

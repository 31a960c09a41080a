/*
 * Draws the edge piece by handing stage 4's style to tiles::Draw.
 */
#include "Style.h"

SHEETC_PATTERN(32, 32) { tiles::Draw(c, m4::Look(), tiles::kEdge); }

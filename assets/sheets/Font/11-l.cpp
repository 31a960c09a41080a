/*
 * Draws the font's glyph numbered 11 on a 16 × 16 pattern.
 */
#include "Glyphs.h"

SHEETC_PATTERN(16, 16) { font::Glyph(c, 11); }

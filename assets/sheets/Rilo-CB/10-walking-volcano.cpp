/*
 * Draws feet and plume before the cone, which hides the ankles; the face comes last.
 */
#include "Volcano.h"

SHEETC_PATTERN(128, 96) { volcano::Walker(c); }

/*
 * Layers six flame tongues from dark to white; the brighter ones are smaller, so darker edges stay
 * visible.
 */
#include "Volcano.h"

SHEETC_PATTERN(24, 32) { volcano::Fire(c); }

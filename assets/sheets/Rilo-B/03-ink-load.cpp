/*
 * Joins dome and sack on one canvas as a single shape, then adds the nozzle.
 */
#include "Boss.h"

SHEETC_PATTERN(86, 56) { boss::InkLoad(c); }

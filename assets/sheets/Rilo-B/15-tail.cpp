/*
 * Strings nine balls along a cubic curve, radii shrinking from 7.8 to 3.4, then adds the sting.
 */
#include "Boss.h"

SHEETC_PATTERN(64, 48) { boss::Tail(c); }

#include "Boss.h"

SHEETC_PATTERN(48, 40) { boss::Claw(c, 0); }

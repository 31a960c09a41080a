#pragma once

#include <cstdint>
#include <string>

#include "Sheetc.h"

namespace sheetc {

// `cols` columns of a landscape for `stage` (1 … 4) built from the tiles of `sheet` by the
// game's generator and smoothing rules (all 15 rows); with `fall`, the three wall rows 7, 8, 9
// and four rows of the first stage's sky follow below, as in the ending's fall.
Image PreviewMap(Library& lib, const std::string& sheet, int stage, uint32_t seed, int cols,
                 bool fall);

}  // namespace sheetc

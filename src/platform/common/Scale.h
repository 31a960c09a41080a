// Whole-number scaling of a 32-bit picture, nearest neighbour: what a window without a graphics
// card shows its client area with.
#pragma once

#include <cstdint>

namespace plat {

// Scales the rectangle (x, y, w, h) of `picture` (`pitch` pixels a row) by `scale` (at least 1)
// into `out` (`outPitch` pixels a row), where out's first pixel shows the picture's first:
// out pixel (scale * px + i, scale * py + j) is picture pixel (px, py) for i, j < scale.
void ScaleWhole(const uint32_t* picture, int pitch, int x, int y, int w, int h, int scale, uint32_t* out,
                int outPitch);

}  // namespace plat

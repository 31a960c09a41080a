#include "platform/common/Scale.h"

#include <cstddef>
#include <cstring>

namespace plat {

void ScaleWhole(const uint32_t* picture, int pitch, int x, int y, int w, int h, int scale, uint32_t* out,
                int outPitch) {
  if (w <= 0 || h <= 0 || scale < 1) return;
  const size_t rowBytes = size_t(w) * size_t(scale) * sizeof(uint32_t);
  for (int py = y; py < y + h; ++py) {
    const uint32_t* from = picture + ptrdiff_t(py) * pitch + x;
    uint32_t* first = out + ptrdiff_t(py) * scale * outPitch + ptrdiff_t(x) * scale;
    // One output row, each pixel repeated; the other rows of the block are copies of it.
    if (scale == 2) {
      for (int px = 0; px < w; ++px) first[2 * px] = first[2 * px + 1] = from[px];
    } else {
      uint32_t* to = first;
      for (int px = 0; px < w; ++px)
        for (int i = 0; i < scale; ++i) *to++ = from[px];
    }
    for (int j = 1; j < scale; ++j) std::memcpy(first + ptrdiff_t(j) * outPitch, first, rowBytes);
  }
}

}  // namespace plat

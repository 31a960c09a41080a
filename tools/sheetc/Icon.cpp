// The desktop icon: one pattern scaled up by whole numbers and centred on a transparent square,
// written as a PNG file with an alpha channel (what the desktop's icon theme looks up).
#include <SDL.h>
#include <SDL_image.h>

#include "Sheetc.h"

namespace sheetc {

std::vector<uint8_t> IconPixels(const Canvas& pattern, int size) {
  const int longest = pattern.W() > pattern.H() ? pattern.W() : pattern.H();
  const int scale = longest > 0 && longest <= size ? size / longest : 1;
  const int w = pattern.W() * scale, h = pattern.H() * scale;
  const int x0 = (size - w) / 2, y0 = (size - h) / 2;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int px = x - x0, py = y - y0;
      const Pixel p = px >= 0 && py >= 0 && px < w && py < h ? pattern.Get(px / scale, py / scale) : Clear;
      if (p == Clear) continue;
      const Rgb8 c = TableRgb(p);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out[0] = c.R, out[1] = c.G, out[2] = c.B, out[3] = 255;
    }
  return rgba;
}

void SaveIconPng(const std::vector<uint8_t>& rgba, int size, const std::string& file) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && IMG_SavePNG(surface, file.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) throw Error(file + ": cannot be written (" + SDL_GetError() + ")");
}

}  // namespace sheetc

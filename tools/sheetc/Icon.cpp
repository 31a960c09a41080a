// The desktop icon: one pattern scaled up and centred on a transparent square, as an XPM image
// (a text format every Linux desktop reads).
#include <cstdio>
#include <map>

#include "Sheetc.h"

namespace sheetc {

std::string EncodeXpm(const Canvas& pattern, int scale, int size) {
  const int w = pattern.W() * scale, h = pattern.H() * scale;
  const int x0 = (size - w) / 2, y0 = (size - h) / 2;
  // Two characters per pixel name every table colour; "  " is transparent.
  const auto code = [](Pixel p) {
    if (p == Clear) return std::string("  ");
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string{digits[p / 62], digits[p % 62]};
  };
  std::map<Pixel, std::string> used;
  for (Pixel p : pattern.Pixels()) used[p] = code(p);
  used[Clear] = code(Clear);
  std::string out = "/* XPM */\nstatic char *rilo[] = {\n";
  out += "\"" + std::to_string(size) + " " + std::to_string(size) + " " +
         std::to_string(used.size()) + " 2\",\n";
  for (const auto& [pixel, name] : used) {
    char colour[16];
    if (pixel == Clear) {
      std::snprintf(colour, sizeof colour, "None");
    } else {
      const Rgb8 c = TableRgb(pixel);
      std::snprintf(colour, sizeof colour, "#%02X%02X%02X", c.R, c.G, c.B);
    }
    out += "\"" + name + " c " + colour + "\",\n";
  }
  for (int y = 0; y < size; ++y) {
    out += "\"";
    for (int x = 0; x < size; ++x) {
      const int px = x - x0, py = y - y0;
      const bool inside = px >= 0 && py >= 0 && px < w && py < h;
      out += code(inside ? pattern.Get(px / scale, py / scale) : Clear);
    }
    out += y + 1 < size ? "\",\n" : "\"\n";
  }
  return out + "};\n";
}

}  // namespace sheetc

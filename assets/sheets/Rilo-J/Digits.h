// The score pop-up's digits: 5 × 8 figures with an ink rim, 7 pixels apart.
#pragma once

#include <string>

#include "Sheetc.h"

namespace digits {

using namespace sheetc;

inline const char* Glyph(char d) {
  static const char* g[10] = {
      ".###.#...##...##...##...##...#.###.", "..#...##..#.#....#....#....#..#####",
      ".###.#...#....#..##..#....#...#####", "####.....#...#..###.....#....#####.",
      "...#...##..#.#.#..#.#####...#....#.", "######....####.....#....#....####.",
      ".###.#....####.#...##...##...#.###.", "#####....#...#...#...#....#....#..",
      ".###.#...##...#.###.#...##...#.###.", ".###.#...##...#.####....#....#.###."};
  return g[d - '0'];
}

// Draws `text` (digits only) with its first figure's rim at (x, y).
inline void Draw(Canvas& c, int x, int y, const std::string& text) {
  Canvas figures(c.W(), c.H());
  for (size_t k = 0; k < text.size(); ++k) {
    const char* g = Glyph(text[k]);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (g[r * 5 + col] == '#') {
          Pixel p = r < 3 ? Col(7, 7, 3) : r < 5 ? Col(7, 7, 1) : Col(5, 7, 0);
          figures.Set(x + 1 + static_cast<int>(k) * 7 + col, y + 1 + r, p);
        }
  }
  // Thicken to two pixels wide for reading at speed, then rim in ink.
  Canvas bold = figures;
  for (int yy = 0; yy < c.H(); ++yy)
    for (int xx = 0; xx < c.W(); ++xx)
      if (figures.Get(xx, yy) != Clear && bold.Get(xx + 1, yy) == Clear) bold.Set(xx + 1, yy, figures.Get(xx, yy));
  bold.Outline(Col(0, 1, 0), true);
  c.Blit(bold, 0, 0);
}

}  // namespace digits

// The title logo: the game's name in fat, bouncing kana, each in its own colour, with the
// hero's propeller on the first one and the name in the game's font underneath.
#include <vector>

#include "../Rilo-J/Hero.h"
#include "Sheetc.h"

using namespace sheetc;

namespace {

struct Stroke {
  std::vector<Point> Line;  // a polyline, or the four points of a Bézier curve
  bool Curve = false;
};

// The six characters, drawn in a 60 × 76 box each.
const std::vector<std::vector<Stroke>>& Kana() {
  static const std::vector<std::vector<Stroke>> k = {
      // り
      {{{{18, 12}, {16, 30}, {17, 46}, {25, 38}}, true}, {{{42, 10}, {48, 36}, {46, 58}, {24, 70}}, true}},
      // ろ
      {{{{16, 12}, {42, 12}, {16, 42}}, false}, {{{16, 42}, {38, 28}, {62, 50}, {22, 68}}, true}},
      // も
      {{{{30, 6}, {22, 40}, {22, 72}, {50, 58}}, true},
       {{{12, 24}, {48, 22}}, false},
       {{{14, 41}, {46, 39}}, false}},
      // ん
      {{{{36, 8}, {12, 68}}, false},
       {{{18, 54}, {26, 34}, {38, 36}, {36, 62}}, true},
       {{{36, 62}, {37, 74}, {50, 70}, {56, 50}}, true}},
      // マ
      {{{{10, 16}, {52, 16}, {30, 46}}, false}, {{{22, 36}, {40, 62}}, false}},
      // ン
      {{{{14, 16}, {25, 26}}, false}, {{{12, 66}, {36, 60}, {48, 44}, {54, 20}}, true}},
  };
  return k;
}

void Paint(Canvas& c, const std::vector<Stroke>& glyph, double ox, double oy, double r, Pixel p) {
  for (const Stroke& s : glyph) {
    std::vector<Point> pts;
    for (Point q : s.Line) pts.push_back({q.X + ox, q.Y + oy});
    if (s.Curve) c.Curve(pts[0], pts[1], pts[2], pts[3], r, p);
    else c.Stroke(pts, r, p);
  }
}

}  // namespace

SHEETC_PATTERN(384, 128) {
  const Pixel fills[6][3] = {  // top, middle, bottom of each character
      {Col(3, 7, 2), Col(1, 7, 1), Col(0, 5, 0)}, {Col(6, 7, 1), Col(4, 7, 0), Col(2, 6, 0)},
      {Col(7, 7, 2), Col(7, 7, 0), Col(5, 6, 0)}, {Col(7, 4, 1), Col(6, 1, 0), Col(4, 0, 0)},
      {Col(7, 3, 3), Col(6, 1, 3), Col(4, 0, 2)}, {Col(5, 4, 3), Col(3, 2, 3), Col(1, 1, 3)}};
  const double bob[6] = {6, 0, 5, -1, 4, 1};
  const double x0 = 14, step = 59, y0 = 10;
  // Shadow, ink rim and white rim under every character, then the colours.
  for (int i = 0; i < 6; ++i) Paint(c, Kana()[i], x0 + step * i + 4, y0 + bob[i] + 5, 9.5, Col(0, 0, 1));
  for (int i = 0; i < 6; ++i) Paint(c, Kana()[i], x0 + step * i, y0 + bob[i], 9.5, Col(0, 0, 0));
  for (int i = 0; i < 6; ++i) Paint(c, Kana()[i], x0 + step * i, y0 + bob[i], 7.5, Col(7, 7, 3));
  for (int i = 0; i < 6; ++i) {
    Canvas layer(384, 128);
    Paint(layer, Kana()[i], x0 + step * i, y0 + bob[i], 5.5, fills[i][1]);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 384; ++x) {
        if (layer.Get(x, y) == Clear) continue;
        double t = (y - y0 - bob[i]) / 76.0;
        c.Set(x, y, t < 0.3 ? fills[i][0] : t < 0.62 ? fills[i][1] : fills[i][2]);
      }
    // A shine along the strokes' upper left.
    Canvas shine(384, 128);
    Paint(shine, Kana()[i], x0 + step * i - 2, y0 + bob[i] - 2, 1.3, Col(7, 7, 3));
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 384; ++x)
        if (shine.Get(x, y) != Clear && layer.Get(x, y) != Clear && layer.Get(x + 3, y + 3) != Clear)
          c.Set(x, y, Col(7, 7, 3));
  }
  // The propeller on top of the first character.
  hero::Propeller(c, false, 1.3, 11.5, 3);
  // The name in the game's font, on a dark ribbon.
  const std::string name = "riromon man";
  const int tw = 16 * static_cast<int>(name.size()), tx = (384 - tw) / 2, ty = 106;
  c.Ellipse(192, ty + 8, tw / 2.0 + 16, 11, Col(0, 0, 0));
  c.Ellipse(192, ty + 8, tw / 2.0 + 14, 9.5, Col(0, 0, 1));
  c.Ellipse(192, ty + 6, tw / 2.0 + 8, 4, Col(1, 1, 2));
  lib.Text(c, tx, ty, name);
}

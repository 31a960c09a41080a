// Stage 3: the creeping flower (a mid-boss; as the giant flower it is the boss and shows its
// mouth open, chewing and spitting) and the small flower that grows from a seed. The big
// flower faces left: its mouth is on the left, where it spits cells (40 left of and 20 above
// its centre); its stem runs down to the lower right, where the vines hang on (30 right of and
// 50 below the centre, just under the pattern).
#pragma once

#include "Art.h"

namespace flower {

using namespace art;

const Ramp Petal{Col(0, 5, 1), Col(1, 7, 2), Col(3, 7, 2), Col(5, 7, 3)};
const Ramp Disc{Col(3, 6, 0), Col(5, 7, 0), Col(6, 7, 1), Col(7, 7, 2)};
const Ramp Leaf{Col(2, 1, 0), Col(4, 2, 0), Col(6, 3, 0), Col(7, 5, 1)};
const Pixel Throat = Col(0, 3, 0), Tongue = Col(1, 6, 1), Tooth = White;

enum class Mouth { Closed, Open, Chew, Spit };

// A petal: an ellipse pointing from (cx, cy) outward at angle a.
inline void PetalAt(Canvas& s, double cx, double cy, double a, double dist, double len, double wid,
                    const Ramp& r) {
  std::vector<Point> pts;
  for (int k = 0; k < 20; ++k) {
    double t = k * 2 * Pi / 20;
    pts.push_back({cx + dist + len * std::cos(t), cy + wid * std::sin(t)});
  }
  pts = Turn(pts, cx, cy, a);
  Canvas p(s.W(), s.H());
  p.Polygon(pts, r.Base);
  Bevel(p, r.Base, r.Lit, r.Dark);
  // A vein along the middle.
  Point v0 = Turn({cx + dist - len * 0.5, cy}, cx, cy, a), v1 = Turn({cx + dist + len * 0.6, cy}, cx, cy, a);
  p.Line(static_cast<int>(v0.X), static_cast<int>(v0.Y), static_cast<int>(v1.X), static_cast<int>(v1.Y), r.Dark);
  Inked(s, p);
}

inline void LeafAt(Canvas& c, Point base, double a, double len, double wid) {
  std::vector<Point> pts;
  for (int k = 0; k <= 12; ++k) {
    double t = k / 12.0;
    pts.push_back({base.X + len * t, base.Y - wid * std::sin(Pi * t) * (1 - 0.3 * t)});
  }
  for (int k = 12; k >= 0; --k) {
    double t = k / 12.0;
    pts.push_back({base.X + len * t, base.Y + wid * 0.5 * std::sin(Pi * t)});
  }
  pts = Turn(pts, base.X, base.Y, a);
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(pts, Leaf.Base);
    Bevel(s, Leaf.Base, Leaf.Lit, Leaf.Dark);
    Point m = Turn({base.X + len * 0.85, base.Y}, base.X, base.Y, a);
    s.Line(static_cast<int>(base.X), static_cast<int>(base.Y), static_cast<int>(m.X), static_cast<int>(m.Y), Leaf.Dark);
  });
}

inline void Big(Canvas& c, Mouth mouth) {
  const double hx = 38, hy = 31;  // the bloom's middle
  // Stem down to the vines' root and two leaves.
  InkedShape(c, [&](Canvas& s) {
    s.Curve({hx + 6, hy + 16}, {hx + 12, hy + 34}, {hx + 30, hy + 36}, {70, 81}, 3.4, Leaf.Base);
    s.Curve({hx + 6, hy + 16}, {hx + 12, hy + 34}, {hx + 30, hy + 36}, {70, 81}, 1.2, Leaf.Lit);
  });
  LeafAt(c, {58, 66}, -0.9, 18, 6);
  LeafAt(c, {52, 64}, -2.6, 16, 5);
  // Petals all round, the far ones first; in chewing the bloom puffs up.
  double swell = mouth == Mouth::Chew ? 1.5 : 0;
  InkedShape(c, [&](Canvas& s) {
    for (int k = 0; k < 9; ++k) {
      double a = -Pi / 2 + k * 2 * Pi / 9 + 0.2;
      PetalAt(s, hx + 2, hy, a, 19 + swell, 10.5, 7, Petal);
    }
  });
  // The face disc, turned a little toward the left.
  double rx = 17 + swell, ry = 18 + swell;
  Ball(c, hx - 1, hy, rx, ry, Disc, false);
  // Seeds dotted round the rim.
  for (int k = 0; k < 14; ++k) {
    double a = k * 2 * Pi / 14;
    c.Set(static_cast<int>(hx - 1 + (rx - 2.5) * std::cos(a)), static_cast<int>(hy + (ry - 2.5) * std::sin(a)),
          Disc.Dark);
  }
  // Eyes: mean, looking left; squeezed shut while chewing.
  for (double ex : {hx - 10.0, hx + 1.0}) {
    double ey = hy - 8;
    if (mouth == Mouth::Chew) {
      c.Line(static_cast<int>(ex) - 3, static_cast<int>(ey) - 1, static_cast<int>(ex), static_cast<int>(ey) + 1, Ink);
      c.Line(static_cast<int>(ex), static_cast<int>(ey) + 1, static_cast<int>(ex) + 3, static_cast<int>(ey) - 1, Ink);
      c.Line(static_cast<int>(ex) - 3, static_cast<int>(ey), static_cast<int>(ex), static_cast<int>(ey) + 2, Ink);
      c.Line(static_cast<int>(ex), static_cast<int>(ey) + 2, static_cast<int>(ex) + 3, static_cast<int>(ey), Ink);
      continue;
    }
    c.Ellipse(ex, ey, 4.3, 4.6, Ink);
    c.Ellipse(ex, ey, 3.3, 3.6, White);
    c.Ellipse(ex - 1.3, ey + 0.8, 1.7, 2.0, Ink);
    c.Set(static_cast<int>(ex) - 2, static_cast<int>(ey) - 1, White);
    // Brow slanting down to the middle.
    c.Line(static_cast<int>(ex) - 4, static_cast<int>(ey) - 6 + (ex < hx - 5 ? 0 : 2),
           static_cast<int>(ex) + 4, static_cast<int>(ey) - 6 + (ex < hx - 5 ? 2 : 0), Ink);
    c.Line(static_cast<int>(ex) - 4, static_cast<int>(ey) - 5 + (ex < hx - 5 ? 0 : 2),
           static_cast<int>(ex) + 4, static_cast<int>(ey) - 5 + (ex < hx - 5 ? 2 : 0), Ink);
  }
  // The mouth, on the left of the face.
  const double mx = hx - 8, my = hy + 8;
  switch (mouth) {
    case Mouth::Closed:
      // Clenched teeth in a wide grin.
      c.Ellipse(mx, my, 12, 4.5, Ink);
      c.Ellipse(mx, my, 10.5, 3.2, Tooth);
      for (int x = static_cast<int>(mx) - 9; x <= mx + 9; x += 3) c.VLine(x, static_cast<int>(my) - 3, static_cast<int>(my) + 3, Ink);
      c.HLine(static_cast<int>(mx) - 10, static_cast<int>(mx) + 10, static_cast<int>(my), Ink);
      break;
    case Mouth::Open: {
      // A maw opened wide to the left, fangs above and below.
      c.Polygon({{mx + 8, my - 9}, {mx - 20, my - 15}, {mx - 23, my - 2}, {mx - 20, my + 12}, {mx + 8, my + 9}, {mx + 12, my}}, Ink);
      c.Polygon({{mx + 6, my - 7}, {mx - 18, my - 12.5}, {mx - 21, my - 2}, {mx - 18, my + 9.5}, {mx + 6, my + 7}, {mx + 9.5, my}}, Throat);
      c.Ellipse(mx - 2, my + 4.5, 8, 3, Tongue);
      c.HLine(static_cast<int>(mx) - 8, static_cast<int>(mx) + 3, static_cast<int>(my) + 3, Col(3, 7, 2));
      for (int k = 0; k < 5; ++k) {
        double x = mx + 4 - k * 5, top = my - 7 - k * 1.1, bot = my + 7 + k * 0.5;
        c.Polygon({{x - 1.8, top}, {x + 1.8, top + 0.3}, {x, top + 4.5}}, Tooth);
        c.Polygon({{x - 1.8 - 2, bot}, {x + 1.8 - 2, bot - 0.2}, {x - 2, bot - 4}}, Tooth);
      }
      break;
    }
    case Mouth::Chew:
      // Cheeks full: a wavy closed mouth and a bulge.
      c.Ellipse(mx - 3, my + 1, 6, 5, Disc.Lit);
      c.Line(static_cast<int>(mx) - 9, static_cast<int>(my), static_cast<int>(mx) - 5, static_cast<int>(my) + 2, Ink);
      c.Line(static_cast<int>(mx) - 5, static_cast<int>(my) + 2, static_cast<int>(mx) - 1, static_cast<int>(my), Ink);
      c.Line(static_cast<int>(mx) - 1, static_cast<int>(my), static_cast<int>(mx) + 3, static_cast<int>(my) + 2, Ink);
      c.Line(static_cast<int>(mx) + 3, static_cast<int>(my) + 2, static_cast<int>(mx) + 7, static_cast<int>(my), Ink);
      c.Set(static_cast<int>(mx) - 12, static_cast<int>(my) - 3, Ink);
      c.Set(static_cast<int>(mx) + 10, static_cast<int>(my) - 3, Ink);
      break;
    case Mouth::Spit:
      // Lips pushed out to the left round a small opening.
      Blob(c, mx - 13, my - 2, 8, 7.5, Petal.Base);
      c.Ellipse(mx - 14, my - 4, 4, 2, Petal.Lit);
      c.Ellipse(mx - 16, my - 2, 4.2, 4.4, Ink);
      c.Ellipse(mx - 16.5, my - 2, 2.6, 2.8, Throat);
      c.Line(static_cast<int>(mx) - 28, static_cast<int>(my) - 8, static_cast<int>(mx) - 24, static_cast<int>(my) - 6, Ink);
      c.Line(static_cast<int>(mx) - 29, static_cast<int>(my) - 2, static_cast<int>(mx) - 25, static_cast<int>(my) - 2, Ink);
      c.Line(static_cast<int>(mx) - 28, static_cast<int>(my) + 4, static_cast<int>(mx) - 24, static_cast<int>(my) + 2, Ink);
      break;
  }
}

// The small flower: 0 bud, 1 standing, 2 hopping. It faces left.
inline void Small(Canvas& c, int pose) {
  if (pose == 0) {
    InkedShape(c, [&](Canvas& s) {
      s.Stroke({{12, 22}, {12, 15}}, 1.2, Leaf.Base);
      s.Polygon({{12, 21}, {4, 17}, {3, 21.5}}, Leaf.Base);
      s.Polygon({{12, 21}, {20, 17}, {21, 21.5}}, Leaf.Lit);
    });
    InkedShape(c, [&](Canvas& s) {
      s.Polygon({{12, 5}, {16.5, 10}, {16, 15}, {8, 15}, {7.5, 10}}, Petal.Base);
      Bevel(s, Petal.Base, Petal.Lit, Petal.Dark);
      s.Line(12, 6, 12, 14, Petal.Dark);
      s.Polygon({{8, 13}, {16, 13}, {14.5, 16.5}, {9.5, 16.5}}, Leaf.Lit);
    });
    return;
  }
  bool hop = pose == 2;
  double headY = hop ? 8 : 10;
  // Two leaf feet.
  InkedShape(c, [&](Canvas& s) {
    s.Stroke({{12, headY + 6}, {12, hop ? 19.0 : 20.0}}, 1.2, Leaf.Base);
    if (hop) {
      s.Polygon({{12, 18}, {3, 14}, {2, 17.5}, {8, 20}}, Leaf.Base);
      s.Polygon({{12, 18}, {21, 14}, {22, 17.5}, {16, 20}}, Leaf.Lit);
    } else {
      s.Polygon({{12, 20}, {3, 20}, {4, 23}, {11, 23}}, Leaf.Base);
      s.Polygon({{12, 20}, {21, 20}, {20, 23}, {13, 23}}, Leaf.Lit);
    }
  });
  InkedShape(c, [&](Canvas& s) {
    for (int k = 0; k < 6; ++k) PetalAt(s, 12, headY, k * Pi / 3 + 0.2, 5.5, 3.4, 2.6, Petal);
  });
  Ball(c, 12, headY, 4.5, 4.5, Disc, false);
  c.Set(10, static_cast<int>(headY) - 1, Ink);
  c.Set(10, static_cast<int>(headY), Ink);
  c.Set(13, static_cast<int>(headY) - 1, Ink);
  c.Set(13, static_cast<int>(headY), Ink);
  if (hop) c.Ellipse(10.5, headY + 2.5, 1.3, 1.2, Ink);
  else c.HLine(10, 12, static_cast<int>(headY) + 2, Ink);
}

}  // namespace flower

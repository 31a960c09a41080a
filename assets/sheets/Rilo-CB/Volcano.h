// Stage 2: the volcano (a mid-boss that sits on the ground; stones fly from its middle), its
// glowing frame before an eruption, the stone, the fire it leaves, and the walking volcano (the
// boss; its arms hang from its sides at 40 left and right of its centre, 10 below it; fire balls
// leave its crater 20 above its centre). Faces look left.
#pragma once

#include "Art.h"

namespace volcano {

using namespace art;

const Ramp Rock{Col(1, 2, 1), Col(2, 3, 1), Col(3, 4, 1), Col(5, 5, 2)};
const Ramp Lava{Col(1, 6, 0), Col(3, 7, 0), Col(5, 7, 1), Col(7, 7, 2)};

// A cone from a crater rim (half width `top` at row `y0`) to the base (half width `base` at
// row `y1`), its flanks bowed inward; shaded across from lit left to dark right, with strata.
inline void Cone(Canvas& s, double cx, double y0, double top, double y1, double base) {
  std::vector<Point> pts;
  for (int k = 0; k <= 16; ++k) {
    double t = k / 16.0, w = top + (base - top) * (t * t * 0.45 + t * 0.55);
    pts.push_back({cx - w, y0 + (y1 - y0) * t});
  }
  for (int k = 16; k >= 0; --k) {
    double t = k / 16.0, w = top + (base - top) * (t * t * 0.45 + t * 0.55);
    pts.push_back({cx + w, y0 + (y1 - y0) * t});
  }
  Canvas m(s.W(), s.H());
  m.Polygon(pts, Rock.Base);
  for (int y = 0; y < s.H(); ++y)
    for (int x = 0; x < s.W(); ++x) {
      if (m.Get(x, y) == Clear) continue;
      double t = (y - y0) / (y1 - y0), w = top + (base - top) * (t * t * 0.45 + t * 0.55);
      double u = (x + 0.5 - cx) / std::max(1.0, w);  // −1 … 1 across the flank
      Pixel p = u < -0.55 ? Rock.Lit : u > 0.45 ? Rock.Dark : Rock.Base;
      // Strata: wavy darker bands.
      double band = std::sin((y + 3 * std::sin(x * 0.15)) * 0.55);
      if (band > 0.93 && p != Rock.Dark) p = Shade(p, -1, -1, 0);
      if (u < -0.8 && ((x + y) % 7 == 0)) p = Rock.Hi;
      s.Set(x, y, p);
    }
}

// A lava tongue running down from the rim.
inline void Streak(Canvas& s, std::vector<Point> pts, double r, bool hot) {
  s.Stroke(pts, r, hot ? Lava.Base : Lava.Dark);
  if (hot) s.Stroke(pts, std::max(0.5, r - 1), Lava.Lit);
}

inline void Crater(Canvas& c, double cx, double cy, double rx, double ry, bool hot) {
  c.Ellipse(cx, cy, rx + 1, ry + 1, Ink);
  c.Ellipse(cx, cy, rx, ry, Rock.Dark);
  c.Ellipse(cx, cy + 0.8, rx - 2, ry - 1.2, hot ? Lava.Lit : Lava.Base);
  c.Ellipse(cx - 2, cy + 0.5, rx * 0.45, std::max(0.6, ry * 0.35), hot ? White : Lava.Lit);
}

inline void AngryEyes(Canvas& c, double x0, double x1, double y, double r, bool glow) {
  for (double ex : {x0, x1}) {
    c.Ellipse(ex, y, r + 1, r * 0.8 + 1, Ink);
    c.Ellipse(ex, y, r, r * 0.8, glow ? Col(7, 7, 1) : White);
    c.Ellipse(ex - r * 0.3, y + r * 0.15, r * 0.45, r * 0.5, glow ? Col(1, 7, 0) : Ink);
  }
  // Heavy brows sloping in toward the middle.
  double m = (x0 + x1) / 2;
  c.Polygon({{x0 - r - 1.5, y - r - 1.5}, {m - 1, y - r * 0.35}, {m - 1, y - r * 0.35 + 2.2},
             {x0 - r - 1.5, y - r + 0.5}},
            Ink);
  c.Polygon({{x1 + r + 1.5, y - r - 1.5}, {m + 1, y - r * 0.35}, {m + 1, y - r * 0.35 + 2.2},
             {x1 + r + 1.5, y - r + 0.5}},
            Ink);
}

// The mid-boss: 96 × 64, resting on its base row.
inline void Volcano(Canvas& c, bool glowing) {
  if (glowing) {
    // A fountain of embers above the crater.
    InkedShape(c, [&](Canvas& s) {
      s.Polygon({{40, 10}, {36, 3}, {42, 6}, {45, 0}, {48, 5}, {52, 0.5}, {54, 6}, {60, 2.5}, {56, 10}},
                Lava.Base);
      s.Polygon({{43, 10}, {45, 4}, {48, 7}, {52, 3.5}, {53, 10}}, Lava.Lit);
    });
  }
  InkedShape(c, [&](Canvas& s) {
    Cone(s, 48, 10, 16, 63.5, 47.5);
    Streak(s, {{40, 12}, {37, 22}, {38, 30}, {34, 40}}, 1.6, glowing);
    Streak(s, {{56, 12}, {59, 20}, {57, 28}, {61, 36}, {60, 44}}, 1.4, glowing);
    Streak(s, {{47, 12}, {48, 17}}, 1.3, glowing);
    if (glowing) {
      // Cracks glowing across the flanks.
      for (auto l : std::vector<std::vector<Point>>{{{20, 50}, {26, 46}, {30, 52}},
                                                   {{70, 48}, {75, 53}, {82, 50}},
                                                   {{42, 56}, {48, 52}, {54, 57}}})
        s.Stroke(l, 0.6, Lava.Lit);
    }
  });
  Crater(c, 48, 11, 16, 3.6, glowing);
  AngryEyes(c, 38, 54, 32, 4.2, glowing);
  // A crooked mouth.
  c.Polygon({{37, 44}, {43, 42}, {48, 44.5}, {53, 42}, {58, 44}, {55, 48}, {41, 48}}, Ink);
  c.Polygon({{40, 45}, {43, 43.8}, {48, 46}, {53, 43.8}, {55.5, 45}, {54, 46.8}, {42, 46.8}},
            glowing ? Lava.Lit : Col(0, 3, 0));
}

inline void Stone(Canvas& c) {
  InkedShape(c, [&](Canvas& s) {
    std::vector<Point> pts = {{3, 6}, {6, 2.5}, {11, 2}, {14, 6}, {13.5, 11}, {10, 14}, {4.5, 13.5}, {2, 10}};
    s.Polygon(pts, Rock.Base);
    Bevel(s, Rock.Base, Rock.Lit, Rock.Dark, 2);
    s.Stroke({{5, 9}, {8, 8}, {10, 11}}, 0.5, Lava.Base);
    s.Stroke({{8, 8}, {10, 5}}, 0.5, Lava.Lit);
    s.Set(5, 4, Rock.Hi);
    s.Set(6, 4, Rock.Hi);
  });
}

// A flame on the ground, leaning; the game mirrors it back and forth to make it flicker.
inline void Fire(Canvas& c) {
  auto tongue = [](Canvas& s, double x, double base, double w, double h, double lean, Pixel p) {
    s.Polygon({{x - w, base}, {x - w * 0.9, base - h * 0.35}, {x - w * 0.3 + lean * 0.5, base - h * 0.7},
               {x + lean, base - h}, {x + w * 0.5 + lean * 0.4, base - h * 0.55}, {x + w, base - h * 0.25},
               {x + w * 0.9, base}},
              p);
    s.Ellipse(x, base, w, w * 0.55, p);
  };
  InkedShape(c, [&](Canvas& s) {
    tongue(s, 16, 26, 6, 17, 3, Lava.Dark);
    tongue(s, 11, 26, 9, 27, -3.5, Lava.Dark);
    tongue(s, 11, 26, 7.5, 23, -3, Lava.Base);
    tongue(s, 16, 26, 4.5, 13, 2.5, Lava.Base);
    tongue(s, 11, 27, 5, 16, -2, Lava.Lit);
    tongue(s, 11, 27.5, 2.8, 9, -1, White);
  });
}

// The walking volcano, 128 × 96.
inline void Walker(Canvas& c) {
  // Feet under the cone.
  for (double fx : {36.0, 92.0}) {
    InkedShape(c, [&](Canvas& s) {
      s.Ellipse(fx, 84, 11, 7, Rock.Dark);                 // ankle, mostly under the cone
      s.Ellipse(fx - 3, 90.5, 16, 4.5, Rock.Base);          // a broad foot, toes to the left
      s.Rect(static_cast<int>(fx) - 19, 90, 32, 5, Rock.Base);
      Bevel(s, Rock.Base, Rock.Lit, Rock.Dark, 1);
    });
    for (int k = 0; k < 3; ++k) {  // toes
      double tx = fx - 17 + k * 6;
      c.Ellipse(tx, 92.5, 3.2, 2.6, Ink);
      c.Ellipse(tx, 92.5, 2.2, 1.6, Rock.Lit);
    }
  }
  // Plume of heat over the crater.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{52, 22}, {46, 10}, {54, 15}, {57, 3}, {62, 12}, {66, 1}, {70, 12}, {78, 6}, {76, 22}}, Lava.Base);
    s.Polygon({{56, 22}, {58, 12}, {62, 16}, {66, 7}, {69, 16}, {73, 22}}, Lava.Lit);
  });
  InkedShape(c, [&](Canvas& s) {
    Cone(s, 64, 24, 19, 84, 58);
    Streak(s, {{52, 26}, {48, 36}, {50, 44}, {44, 56}}, 2, true);
    Streak(s, {{77, 26}, {81, 38}, {78, 48}, {84, 60}, {83, 70}}, 1.8, true);
    Streak(s, {{64, 27}, {65, 33}}, 1.6, true);
    for (auto l : std::vector<std::vector<Point>>{{{20, 76}, {28, 72}, {33, 80}},
                                                 {{92, 74}, {100, 79}, {108, 76}},
                                                 {{56, 79}, {64, 75}, {72, 80}}})
      s.Stroke(l, 0.7, Lava.Base);
  });
  Crater(c, 64, 25, 19, 4.6, true);
  // Shoulders where the arms hang.
  for (double sx : {24.0, 104.0}) {
    c.Ellipse(sx, 58, 7, 7, Ink);
    BallFill(c, sx, 58, 6, 6, Rock);
    c.Ellipse(sx, 58.5, 3.4, 3.4, Ink);
    c.Ellipse(sx, 58.5, 2.3, 2.3, Lava.Base);
  }
  AngryEyes(c, 52, 74, 46, 6.2, false);
  // A wide mouth with jagged teeth and a glowing throat.
  c.Ellipse(63, 66, 15, 7.5, Ink);
  c.Ellipse(63, 66.5, 13.5, 6, Lava.Dark);
  c.Ellipse(63, 68.5, 9, 3.3, Lava.Lit);
  for (int k = 0; k < 6; ++k) {
    double x = 52 + k * 4.4;
    c.Polygon({{x - 1.8, 60.5}, {x + 1.8, 60.5}, {x, 64.5}}, White);
    c.Polygon({{x + 0.4, 72.5}, {x + 3.4, 72.5}, {x + 1.9, 69}}, White);
  }
}

// A hopping fire ball; the two frames flicker.
inline void FireBall(Canvas& c, int frame) {
  InkedShape(c, [&](Canvas& s) {
    double l = frame ? 2 : -2;
    s.Polygon({{5, 14}, {6 + l, 4}, {10, 8}, {12 - l, 1}, {15, 7}, {18 + l, 3.5}, {19, 14}}, Lava.Dark);
    s.Disc(12, 15, 7.5, Lava.Dark);
    BallFill(s, 12, 15, 6.5, 6.5, Lava);
    s.Polygon({{8, 12}, {9 + l, 6}, {12, 9}, {13 - l * 0.5, 4}, {16, 12}}, Lava.Base);
    s.Disc(10.5, 13, 2.2, Lava.Hi);
  });
  // Little eyes.
  c.VLine(10, 14, 16, Ink);
  c.VLine(14, 14, 16, Ink);
}

}  // namespace volcano

// The boss sheet. The craft (112 × 48, nose to the left) is the carrier of stages 1 to 3, the
// body of the stage 4 boss and the wreck of the ending; the other patterns are fitted to the
// offsets the game draws them at, measured from the craft's centre (56, 24):
//   the ink load, 86 × 56, top-left at (−43, −20): its dome shows over the deck, its sack under
//     the hull, and both sink by up to 11 pixels as the ink is poured; drops leave at +50;
//   the stage 2 vines hang from (−40, +20) and (+40, +20): two ports in the hull's underside;
//   the stage 3 cells ride behind the craft up to 30 above its centre: over the open deck;
//   the stage 4 boss's claw at (−19, +68), 88 tall so its hip meets the hull's underside; its
//     tail at (+75, +18), behind the stern; its docked propeller at (0, −60), hovering over
//     the deck's mast like the hero's propeller, which also flies off and comes back.
#pragma once

#include "Art.h"

namespace boss {

using namespace art;

const Ramp Steel{Col(1, 1, 1), Col(3, 3, 2), Col(5, 5, 2), Col(7, 7, 3)};
const Ramp Plum{Col(0, 2, 1), Col(1, 3, 2), Col(2, 4, 2), Col(4, 5, 3)};
const Ramp Red{Col(0, 4, 0), Col(0, 6, 0), Col(2, 7, 1), Col(4, 7, 2)};
const Ramp Gold{Col(3, 5, 0), Col(5, 6, 0), Col(6, 7, 1), Col(7, 7, 2)};
const Ramp Glow{Col(3, 7, 0), Col(5, 7, 1), Col(7, 7, 2), White};
const Pixel Glass = Col(6, 3, 3), GlassDark = Col(3, 1, 2);

// Fills the area of colour `p` in s with a horizontal light: lit near its top, dark near its
// bottom, judged by how far the area reaches up and down from each pixel.
inline void VerticalShade(Canvas& s, Pixel p, const Ramp& r) {
  Canvas src = s;
  for (int x = 0; x < s.W(); ++x)
    for (int y = 0; y < s.H(); ++y) {
      if (src.Get(x, y) != p) continue;
      int up = 0, down = 0;
      while (src.Get(x, y - up - 1) == p) ++up;
      while (src.Get(x, y + down + 1) == p) ++down;
      double t = (up + 0.5) / (up + down + 1.0);
      s.Set(x, y, t < 0.18 ? r.Lit : t > 0.72 ? r.Dark : r.Base);
      if (up == 0) s.Set(x, y, r.Hi);
    }
}

// A glowing socket (seen from below or above).
inline void Socket(Canvas& c, double x, double y, double rx, double ry) {
  c.Ellipse(x, y, rx + 1, ry + 1, Ink);
  c.Ellipse(x, y, rx, ry, Glow.Dark);
  c.Ellipse(x - rx * 0.2, y - ry * 0.2, rx * 0.55, ry * 0.55, Glow.Lit);
}

inline void Craft(Canvas& c) {
  // Tail fin at the rear, behind the hull.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{86, 16}, {96, 1}, {106, 0.5}, {104, 6}, {100, 16}}, Red.Base);
    Bevel(s, Red.Base, Red.Lit, Red.Dark);
    s.Line(97, 3, 103, 2, Gold.Lit);
  });
  // Docking mast for the propeller in the middle of the deck.
  InkedShape(c, [&](Canvas& s) {
    s.Rect(54, 5, 4, 9, Steel.Base);
    s.VLine(54, 5, 13, Steel.Lit);
    s.Rect(51, 3, 10, 3, Steel.Base);
    s.HLine(51, 60, 3, Steel.Lit);
  });
  Socket(c, 56, 2.5, 3, 1.2);
  // The hull: a long capsule, its deck open from the cockpit to the fin.
  InkedShape(c, [&](Canvas& s) {
    std::vector<Point> hull;
    for (int k = 0; k <= 12; ++k) {  // the rounded nose
      double a = Pi / 2 + k * Pi / 12;
      hull.push_back({16 + 15 * std::cos(a), 30 + 16 * std::sin(a)});
    }
    hull.insert(hull.end(), {{30, 13}, {100, 13}});
    for (int k = 0; k <= 8; ++k) {  // the rounded stern
      double a = -Pi / 2 + k * Pi / 8;
      hull.push_back({100 + 10.5 * std::cos(a), 30 + 16.5 * std::sin(a)});
    }
    hull.push_back({16, 46.5});
    s.Polygon(hull, Plum.Base);
    VerticalShade(s, Plum.Base, Plum);
    // A red band along the side and a row of rivets.
    for (int x = 36; x < 112; ++x)
      for (int y = 27; y <= 30; ++y)
        if (s.Get(x, y) != Clear) s.Set(x, y, y == 27 ? Red.Lit : y == 30 ? Red.Dark : Red.Base);
    for (int x = 8; x < 108; x += 7)
      if (s.Get(x, 22) != Clear) {
        s.Set(x, 22, Plum.Hi);
        s.Set(x + 1, 23, Plum.Dark);
      }
    // Armour plates: seams under the band.
    for (int x : {26, 44, 62, 80, 96})
      for (int y = 31; y < 46; ++y)
        if (s.Get(x, y) != Clear) s.Set(x, y, Plum.Dark);
    // Portholes.
    for (int x : {70, 82}) {
      s.Disc(x, 20, 2.6, Ink);
      s.Disc(x, 20, 1.7, Glass);
      s.Set(x - 1, 19, White);
    }
  });
  // A shark's grin painted on the nose, under the band's end.
  c.Polygon({{3, 32}, {14, 37}, {28, 37}, {37, 29}, {37, 33}, {29, 42}, {13, 42}, {4, 36}}, Ink);
  c.Polygon({{6, 34}, {14, 38.2}, {28, 38.2}, {35, 32}, {28, 40.5}, {14, 40.5}, {6, 36}}, Col(0, 3, 0));
  for (int k = 0; k < 6; ++k) {
    double x = 9 + k * 4.4;
    double top = k < 5 ? 37.4 : 35;
    c.Polygon({{x - 1.6, top}, {x + 1.6, top}, {x, top + 2.6}}, White);
    c.Polygon({{x + 0.6, 41}, {x + 3.4, 41}, {x + 2, 38.8}}, White);
  }
  // The engine's glowing nozzle at the stern.
  c.Ellipse(109.5, 30, 2.5, 5.5, Ink);
  c.Ellipse(109.5, 30, 1.5, 4.2, Glow.Base);
  c.VLine(110, 28, 31, Glow.Hi);
  // The cockpit: a glass dome with two angry eye lights.
  InkedShape(c, [&](Canvas& s) {
    s.Ellipse(22, 16, 13, 10, Glass);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 112; ++x)
        if (s.Get(x, y) == Glass && (y > 18 || (x > 28 && y > 14))) s.Set(x, y, GlassDark);
    s.Ellipse(17, 11, 5, 3, Col(7, 5, 3));
    s.Set(14, 10, White);
    s.Set(15, 10, White);
    s.Rect(0, 21, 40, 10, Clear);
  });
  // Visor rim and eyes.
  c.HLine(8, 36, 21, Ink);
  c.HLine(9, 35, 22, Steel.Dark);
  for (double ex : {15.0, 27.0}) {
    c.Polygon({{ex - 4, 15.5}, {ex + 4, 17.5}, {ex + 3.5, 20}, {ex - 3.5, 20}}, Ink);
    c.Polygon({{ex - 2.8, 16.8}, {ex + 2.8, 18.2}, {ex + 2.4, 19.2}, {ex - 2.4, 19.2}}, Col(7, 7, 1));
  }
  // Ports in the underside: the vines' roots (±40, +20); the claw's hip hangs between them.
  for (double px : {16.0, 96.0}) {
    c.Rect(static_cast<int>(px) - 5, 42, 11, 5, Ink);
    c.Rect(static_cast<int>(px) - 4, 43, 9, 3, Steel.Dark);
    c.HLine(static_cast<int>(px) - 3, static_cast<int>(px) + 3, 44, Glow.Dark);
  }
}

// The ink load hanging through the craft: a glossy dome over the deck and a sack with a nozzle
// under the hull. Asymmetric highlights, so the game's mirroring makes the ink slosh.
inline void InkLoad(Canvas& c) {
  const Ramp ink{Col(0, 0, 0), Col(0, 0, 1), Col(2, 1, 2), Col(5, 5, 3)};
  InkedShape(c, [&](Canvas& s) {
    // Dome: only the part between the cockpit and the fin shows over the deck.
    s.Ellipse(45, 14, 25, 13.5, ink.Base);
    // Sack under the hull.
    s.Ellipse(43, 38, 34, 13, ink.Base);
    s.Polygon({{30, 46}, {56, 46}, {47, 52}, {39, 52}}, ink.Base);
    Canvas shape = s;
    BallFill(s, 45, 14, 25, 13.5, ink, true);
    BallFill(s, 43, 38, 34, 13, ink, true);
    for (int y = 0; y < s.H(); ++y)
      for (int x = 0; x < s.W(); ++x)
        if (shape.Get(x, y) != Clear && s.Get(x, y) == ink.Base && y > 47) s.Set(x, y, ink.Dark);
    // Sloshing surface ripple and glints on one side.
    s.Line(24, 8, 32, 5, ink.Lit);
    s.Line(33, 5, 38, 6, ink.Lit);
    s.Set(27, 40, ink.Hi);
    s.Set(28, 40, ink.Hi);
    s.Line(20, 42, 24, 45, ink.Lit);
  });
  // Brass nozzle at the bottom.
  InkedShape(c, [&](Canvas& s) {
    s.Rect(39, 51, 9, 3, Gold.Base);
    s.HLine(39, 47, 51, Gold.Lit);
    s.Rect(41, 54, 5, 1, Gold.Dark);
  });
}

inline void InkDrop(Canvas& c) {
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{4, 0.5}, {6.8, 6}, {1.2, 6}}, Col(0, 0, 1));
    s.Disc(4, 7.5, 3, Col(0, 0, 1));
    s.Set(3, 6, Col(5, 5, 3));
    s.Set(2, 7, Col(2, 1, 2));
    s.Set(3, 8, Col(2, 1, 2));
  });
}

// A vine bead (also the seed that bursts from a vine): green, with a darker ring of ridges.
inline void Bead(Canvas& c) {
  const Ramp leaf{Col(2, 1, 0), Col(4, 2, 0), Col(6, 3, 0), Col(7, 5, 1)};
  Ball(c, 8, 8, 6.4, 6.4, leaf);
  c.Ellipse(8, 8, 3.1, 3.1, leaf.Dark);
  c.Ellipse(7.6, 7.6, 2, 2, leaf.Base);
  c.Set(6, 6, leaf.Lit);
  c.Set(4, 4, leaf.Hi);
  c.Set(5, 4, leaf.Hi);
  c.Set(12, 11, leaf.Dark);
}

// The piston walker's body. It runs inside the top row of the ground (its centre 12 below the
// surface, so the surface crosses the pattern's row 4): the piston housing and a hazard collar
// stand out at the surface, the chassis with its wheels lies darker in the rail slot below.
// The column of links rises from the housing and hangs through it; a lamp-eye looks left.
inline void Walker(Canvas& c) {
  const Ramp deep{Col(0, 1, 1), Col(1, 2, 1), Col(2, 3, 2), Col(3, 4, 2)};
  // The slot: a dark channel the chassis runs in, with its rail.
  c.Rect(1, 8, 46, 24, Ink);
  c.Rect(2, 8, 44, 23, Col(0, 0, 1));
  c.HLine(2, 45, 30, Steel.Base);
  c.HLine(2, 45, 29, Steel.Lit);
  // Wheels on the rail.
  for (double wx : {9.0, 24.0, 39.0}) {
    c.Disc(wx, 24.5, 5, Ink);
    BallFill(c, wx, 24.5, 4, 4, {Col(1, 1, 1), Col(2, 2, 1), Col(4, 4, 2), Col(5, 5, 3)});
    c.Disc(wx, 24.5, 1.4, Ink);
  }
  // Chassis in the slot.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{4, 21}, {5, 9}, {43, 9}, {44, 21}}, deep.Base);
    VerticalShade(s, deep.Base, deep);
    for (int x = 8; x < 42; x += 6) s.Set(x, 12, deep.Hi);
    for (int y = 12; y <= 18; y += 2) s.HLine(35, 41, y, deep.Dark);
  });
  // Lamp-eye to the left.
  c.Disc(10, 15, 3.2, Ink);
  c.Disc(10, 15, 2.2, Glow.Base);
  c.Set(9, 14, White);
  // The collar at the surface, with hazard stripes.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{3, 8}, {7, 3.5}, {41, 3.5}, {45, 8}}, Plum.Base);
    for (int x = 0; x < 48; ++x)
      for (int y = 3; y <= 7; ++y)
        if (s.Get(x, y) != Clear) s.Set(x, y, y == 3 ? Plum.Hi : ((x + y) / 3) % 2 ? Col(7, 7, 0) : Ink);
  });
  // The piston housing in the middle, open at the top.
  InkedShape(c, [&](Canvas& s) {
    s.Rect(16, 1, 16, 8, Steel.Base);
    for (int y = 1; y < 9; ++y) {
      s.Set(16, y, Steel.Lit);
      s.Set(17, y, Steel.Lit);
      s.Set(30, y, Steel.Dark);
      s.Set(31, y, Steel.Dark);
    }
    s.Rect(14, 0, 20, 2, Steel.Lit);
  });
  c.Rect(18, 0, 12, 2, Ink);
  c.HLine(19, 28, 1, Steel.Dark);
}

// The rotating head: a steel pod with one red eye and a gun barrel; frame k is turned by
// k × 45 degrees clockwise, frame 0 with the barrel up (the column upright).
inline void Head(Canvas& c, int frame) {
  const double cx = 16, cy = 16, a = frame * Pi / 4;
  auto P = [&](std::vector<Point> pts) { return Turn(pts, cx, cy, a); };
  // Barrel and two fins.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(P({{13.5, 8}, {13.5, 1.5}, {18.5, 1.5}, {18.5, 8}}), Steel.Base);
    s.Polygon(P({{12.5, 3.5}, {19.5, 3.5}, {19.5, 1}, {12.5, 1}}), Steel.Base);
    Bevel(s, Steel.Base, Steel.Lit, Steel.Dark);
    s.Polygon(P({{7, 20}, {1.5, 27}, {5, 28}, {11, 23}}), Red.Base);
    s.Polygon(P({{25, 20}, {30.5, 27}, {27, 28}, {21, 23}}), Red.Base);
    Bevel(s, Red.Base, Red.Lit, Red.Dark);
  });
  Ball(c, cx, cy, 10, 10, Plum);
  // Visor band and eye, turning with the head.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(P({{7, 13}, {25, 13}, {25, 19}, {7, 19}}), Steel.Dark);
    Point e = Turn({16, 16}, cx, cy, a);
    s.Disc(e.X, e.Y, 3.2, Red.Base);
    s.Disc(e.X - 0.8, e.Y - 0.8, 1.6, Glow.Lit);
  });
  // Keep the pod round: redraw the rim where the band crossed it.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double u = x + 0.5 - cx, v = y + 0.5 - cy, d = std::sqrt(u * u + v * v);
      if (d > 10 && d <= 11 && c.Get(x, y) != Clear && c.Get(x, y) != Steel.Base &&
          c.Get(x, y) != Steel.Lit && c.Get(x, y) != Steel.Dark && c.Get(x, y) != Red.Base &&
          c.Get(x, y) != Red.Lit && c.Get(x, y) != Red.Dark)
        c.Set(x, y, Ink);
    }
}

// The claw: the stage 4 boss's legs, 48 × 88, hung from a hip block whose top row lies right
// under the craft's hull (the claw's centre is 19 ahead of and 68 below the body's). Bird legs
// of steel: the thigh runs back to a red knee, the shin forward to the ankle, gold talons point
// left. Stance 0 stands tall, the toes on row 61 (the boss's centre at 266 puts them on the
// floor at 352); stance 1 crouches, toes on row 51 (the boss then stands 10 lower, at 276).
inline void Claw(Canvas& c, int stance) {
  bool tall = stance == 0;
  double toe = tall ? 61 : 51;
  Point knee = tall ? Point{35, 29} : Point{40, 24};
  Point ankle = tall ? Point{24, 53} : Point{27, 43};
  for (int leg = 1; leg >= 0; --leg) {  // the far leg first, darker and a little behind
    double dx = leg ? 10 : 0;
    const Ramp r = leg ? Ramp{Col(0, 0, 0), Col(1, 1, 1), Col(2, 2, 1), Col(4, 4, 2)} : Steel;
    Point hip{18 + dx, 7}, k{knee.X + dx, knee.Y}, an{ankle.X + dx, ankle.Y};
    InkedShape(c, [&](Canvas& s) {
      s.Stroke({hip, k}, 3.2, r.Base);
      s.Stroke({k, an}, 2.4, r.Base);
      s.Line(static_cast<int>(hip.X) - 1, static_cast<int>(hip.Y), static_cast<int>(k.X) - 2,
             static_cast<int>(k.Y) - 1, r.Lit);
      s.Line(static_cast<int>(k.X) - 1, static_cast<int>(k.Y) + 1, static_cast<int>(an.X) - 1,
             static_cast<int>(an.Y), r.Lit);
      // A piston along the shin.
      s.Line(static_cast<int>(k.X) + 2, static_cast<int>(k.Y) + 2, static_cast<int>(an.X) + 2,
             static_cast<int>(an.Y) - 3, r.Dark);
    });
    InkedShape(c, [&](Canvas& s) {
      const Ramp& jr = leg ? Ramp{Red.Dark, Red.Dark, Red.Base, Red.Lit} : Red;
      BallFill(s, k.X, k.Y, 3.6, 3.6, jr);
      BallFill(s, an.X, an.Y, 2.6, 2.6, jr);
    });
    // Talons: three toes forward (left) and a spur back, resting on the toe row.
    const Ramp g = leg ? Ramp{Gold.Dark, Gold.Dark, Gold.Base, Gold.Lit} : Gold;
    InkedShape(c, [&](Canvas& s) {
      s.Stroke({an, {an.X - 1, toe - 4}}, 1.8, g.Base);
      s.Disc(an.X - 1, toe - 3.5, 2.6, g.Base);
      s.Stroke({{an.X - 2, toe - 3}, {an.X - 9, toe - 1.5}, {an.X - 14, toe - 1}, {an.X - 16, toe - 2.5}}, 1.3, g.Base);
      s.Stroke({{an.X - 1, toe - 2}, {an.X - 6, toe - 0.5}, {an.X - 9, toe - 1}}, 1.2, g.Lit);
      s.Stroke({{an.X, toe - 3}, {an.X + 6, toe - 1}, {an.X + 8, toe - 2.5}}, 1.2, g.Dark);
      s.Set(static_cast<int>(an.X) - 3, static_cast<int>(toe) - 5, g.Hi);
    });
  }
  // The hip block under the hull.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{9, 1}, {39, 1}, {36, 10}, {12, 10}}, Plum.Base);
    VerticalShade(s, Plum.Base, Plum);
    s.Disc(21, 6, 2.4, Red.Base);
    s.Disc(27, 6, 2.4, Red.Dark);
  });
  for (int x = 0; x < 48; ++x)
    if (c.Get(x, 0) == Ink) c.Set(x, 0, Clear);  // flush against the hull
}

// The tail: armoured segments from under the craft's stern, sweeping back and curling up to
// a sting; the left part lies hidden behind the hull.
inline void Tail(Canvas& c) {
  // The spine: a curve from under the stern down and back, then up to the sting.
  auto at = [](double t) {
    Point a{6, 14}, b{26, 50}, d{58, 46}, e{57, 12};
    double u = 1 - t;
    return Point{u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * d.X + t * t * t * e.X,
                 u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * d.Y + t * t * t * e.Y};
  };
  const int n = 9;
  for (int k = 0; k < n; ++k) {
    Point p = at(k / (n - 1.0) * 0.93);
    double r = 7.8 - k * 0.55;
    Ball(c, p.X, p.Y, r, r, k % 2 ? Plum : Steel);
    c.Disc(p.X, p.Y + r * 0.55, 0.9, Red.Base);  // a red warning light under each segment
  }
  // The sting, pointing up and forward.
  Point tip = at(0.93);
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{tip.X - 4, tip.Y + 1}, {tip.X - 2.5, tip.Y - 7}, {tip.X - 5, tip.Y - 12}, {tip.X + 1, tip.Y - 8},
               {tip.X + 4, tip.Y + 1}},
              Red.Base);
    Bevel(s, Red.Base, Red.Lit, Red.Dark);
  });
}

// The boss propeller, 96 × 16: the hero's propeller grown big and grim. Its hub sits on a short
// mast at the bottom middle. Spinning, one bright blade on one side: mirrored every few steps
// by the game, it turns.
inline void Propeller(Canvas& c, bool spinning) {
  const Pixel blade = Col(3, 3, 2), bladeLit = Col(5, 5, 2), bladeDark = Col(1, 1, 1);
  if (!spinning) {
    InkedShape(c, [&](Canvas& s) {
      // Two broad blades, twisted: the left one shows its lit face, the right one its back.
      s.Polygon({{46, 5}, {30, 2}, {8, 2.5}, {2, 5}, {3, 9}, {10, 11}, {30, 10}, {46, 10}}, blade);
      s.Polygon({{50, 5}, {66, 4.5}, {88, 4}, {94, 6}, {93, 9.5}, {86, 11}, {66, 11}, {50, 10}}, bladeDark);
      s.Polygon({{44, 5.5}, {30, 3}, {10, 3.5}, {6, 5.5}, {30, 6.5}}, bladeLit);
      s.Polygon({{3, 5}, {8, 2.5}, {9, 10.5}, {3, 9}}, Red.Base);
      s.Polygon({{93, 6}, {88, 4}, {87, 11}, {93, 9.5}}, Red.Dark);
    });
  } else {
    InkedShape(c, [&](Canvas& s) {
      // The blur of the turning blades, brightest where one blade sweeps past on one side.
      s.Ellipse(48, 7, 47, 6.2, Col(2, 2, 1));
      s.Ellipse(48, 7, 45, 4.8, Col(4, 4, 2));
      s.Ellipse(27, 6.5, 22, 3.4, bladeLit);
      s.Ellipse(22, 5.8, 13, 1.3, White);
      s.HLine(58, 88, 6, Col(3, 3, 2));
      s.HLine(60, 84, 8, Col(2, 2, 1));
      s.Ellipse(7, 7, 3, 3, Red.Lit);
      s.Ellipse(89, 7, 2, 2.2, Red.Dark);
    });
  }
  // Mast and hub.
  c.Rect(45, 9, 7, 7, Ink);
  c.Rect(46, 9, 5, 7, Steel.Base);
  c.VLine(46, 9, 15, Steel.Lit);
  Ball(c, 48, 8, 5, 3.6, Red);
  c.Set(47, 5, Red.Hi);
}

}  // namespace boss

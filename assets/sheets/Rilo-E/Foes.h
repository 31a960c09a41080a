// The common enemies. Every one faces left unmirrored (the game mirrors an enemy that moves
// right); the parts are round and rimmed in ink like the hero, lit from the upper left.
#pragma once

#include "Art.h"

namespace foes {

using namespace art;

// ---- bullet ----------------------------------------------------------------------------------

inline void Bullet(Canvas& c) {
  Ball(c, 4, 4, 2.9, 2.9, {Col(0, 5, 1), Col(2, 7, 1), Col(5, 7, 2), White});
  c.Set(3, 3, White);
}

// ---- butterfly (stage 1): seen from above, wings open or raised -------------------------------

inline void Butterfly(Canvas& c, bool open) {
  const Ramp wing{Col(2, 6, 0), Col(4, 7, 0), Col(6, 7, 1), Col(7, 7, 2)};
  const Pixel spot = White, vein = Col(1, 3, 0);
  auto wingPair = [&](double cx, double cy, double rx, double ry, double tilt, bool upper) {
    for (int side : {-1, 1}) {
      double x = 12 + side * cx;
      Canvas s(c.W(), c.H());
      // A tilted ellipse as a polygon.
      std::vector<Point> pts;
      for (int k = 0; k < 24; ++k) {
        double a = k * 2 * Pi / 24;
        pts.push_back(Turn({x + rx * std::cos(a), cy + ry * std::sin(a)}, x, cy, side * tilt));
      }
      s.Polygon(pts, wing.Base);
      Bevel(s, wing.Base, wing.Lit, wing.Dark);
      if (upper && open) {
        s.Disc(x + side * rx * 0.35, cy - ry * 0.25, 1.2, spot);
        s.Set(static_cast<int>(x + side * rx * 0.1), static_cast<int>(cy + ry * 0.35), vein);
      }
      Inked(c, s);
    }
  };
  if (open) {
    wingPair(6.5, 14.5, 3.6, 4.2, 0.5, false);
    wingPair(6.2, 8.5, 5.2, 6.0, -0.45, true);
  } else {
    // Raised: the wings meet above the back, their pale undersides toward the viewer.
    wingPair(4.2, 14, 2.4, 3.4, 0.35, false);
    wingPair(4.6, 6.5, 3.4, 6.2, -0.3, true);
    for (int side : {-1, 1}) {
      c.Set(12 + side * 5 - (side < 0), 5, spot);
      c.Set(12 + side * 5 - (side < 0), 6, spot);
    }
  }
  // Body, head and feelers.
  Blob(c, 12, 13, 1.6, 6.5, Col(1, 2, 0));
  c.Set(11, 10, Col(3, 4, 1));
  Blob(c, 12, 5.5, 2.2, 2.0, Col(1, 2, 0));
  c.Set(11, 5, White);
  c.Set(13, 5, White);
  c.Line(11, 3, 8, 0, Ink);
  c.Line(13, 3, 16, 0, Ink);
}

// ---- penguin (stage 1): walking frames 0 / 1, or standing with a raised flipper -------------

inline void Penguin(Canvas& c, int frame) {
  const Ramp back{Col(0, 0, 1), Col(1, 1, 2), Col(2, 2, 3), Col(4, 4, 3)};
  const Pixel belly = White, bellyShade = Col(5, 5, 3);
  const Pixel beak = Col(5, 7, 0), beakShade = Col(3, 6, 0);
  bool standing = frame == 2;
  double lean = frame == 1 ? -0.6 : 0;
  // Feet.
  double fx0 = frame == 0 ? 7 : 10, fx1 = frame == 0 ? 16 : 14;
  Blob(c, fx1, 29.6, 3.2, 1.4, beakShade);
  // Body and head in one shape.
  Canvas s(c.W(), c.H());
  s.Ellipse(12.5 + lean, 19, 8.5, 10.5, back.Base);
  s.Ellipse(11 + lean, 9.5, 7, 6.8, back.Base);
  Bevel(s, back.Base, back.Lit, back.Dark);
  // White face and belly on the side it faces.
  s.Ellipse(9.5 + lean, 19.5, 5.8, 8.8, belly);
  s.Ellipse(8.4 + lean, 10.5, 4.2, 3.8, belly);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x)
      if (s.Get(x, y) == belly && (s.Get(x + 1, y + 1) != belly || s.Get(x, y + 2) == back.Base))
        s.Set(x, y, bellyShade);
  Inked(c, s);
  Blob(c, fx0, 29.6, 3.2, 1.4, beak);
  c.HLine(static_cast<int>(fx0) - 2, static_cast<int>(fx0), 29, beakShade);
  // Eye and beak (open when standing).
  Eye(c, 8 + lean, 8.5, 1.7, -0.6, 0.1);
  if (standing) {
    InkedPolygon(c, {{6, 10}, {0.5, 9.5}, {5.5, 11.5}}, beak);
    InkedPolygon(c, {{6, 12.5}, {1.5, 13.5}, {6, 14}}, beakShade);
  } else {
    InkedPolygon(c, {{6 + lean, 10.5}, {0.6 + lean, 12}, {6 + lean, 13.5}}, beak);
  }
  // Flipper: swinging with the walk, raised when standing.
  std::vector<Point> flip;
  if (standing)
    flip = {{14, 14}, {20.5, 7}, {22.5, 8.5}, {17, 18}};
  else if (frame == 0)
    flip = {{14, 14}, {19.5, 24}, {17.5, 25}, {13, 19}};
  else
    flip = {{13.4, 14}, {16, 25.5}, {14, 26}, {12, 19}};
  InkedShape(c, [&](Canvas& f) {
    f.Polygon(flip, back.Base);
    Bevel(f, back.Base, back.Lit, back.Dark);
  });
}

// ---- squid (stage 1): sits on the ground; opens up to spout its fountain ---------------------

inline void Squid(Canvas& c, bool open) {
  const Ramp skin{Col(0, 5, 1), Col(2, 7, 2), Col(4, 7, 2), Col(6, 7, 3)};
  const Pixel spots = Col(1, 5, 1);
  // Tentacles first, under the mantle.
  for (int i = 0; i < 6; ++i) {
    double t = (i - 2.5) / 2.5;  // −1 … 1
    std::vector<Point> arm;
    if (open) {
      arm = {{16 + t * 3, 20}, {16 + t * 10, 25 - std::abs(t) * 2}, {16 + t * 14.5, 29 - std::abs(t) * 6}};
    } else {
      arm = {{16 + t * 4, 20}, {16 + t * 5.5, 26}, {16 + t * 4.5 + (i % 2 ? 1.5 : -1.5), 30}};
    }
    InkedShape(c, [&](Canvas& s) {
      s.Stroke(arm, 1.3, i % 2 ? skin.Base : skin.Dark);
      s.Disc(arm.back().X, arm.back().Y, 1.2, skin.Lit);
    });
  }
  // The mantle: a tall dome with two fins, shorter and wider when open.
  double top = open ? 4 : 2, h = open ? 15.5 : 17.5, w = open ? 10 : 8.5;
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{16, top - 1}, {16 - w - 3.5, top + 5}, {16 - w + 1, top + 8}, {16 + w - 1, top + 8},
               {16 + w + 3.5, top + 5}},
              skin.Dark);
    BallFill(s, 16, top + h * 0.6, w, h * 0.6, skin);
    s.Disc(12.5, top + 9, 1.1, spots);
    s.Disc(19, top + 6, 0.9, spots);
    s.Disc(18, top + 12, 1.0, spots);
  });
  // The spout at the top, open when it fires.
  if (open) {
    c.Ellipse(16, top + 1.5, 2.5, 1.3, Ink);
    c.Ellipse(16, top + 1.3, 1.3, 0.6, Col(0, 2, 0));
  }
  // Big eyes near the mantle's base.
  double ey = top + h - 2.5;
  if (open) {
    Eye(c, 11.5, ey, 2.6, 0.2, 0.3);
    Eye(c, 20.5, ey, 2.6, -0.2, 0.3);
  } else {
    for (double ex : {11.5, 20.5}) {
      c.Ellipse(ex, ey, 2.8, 1.3, Ink);
      c.HLine(static_cast<int>(ex) - 1, static_cast<int>(ex) + 1, static_cast<int>(ey), skin.Lit);
    }
  }
}

// ---- monkey (stage 2): walking upright, or curled up burning --------------------------------

struct MonkeyColours {
  Ramp Fur{Col(1, 4, 0), Col(3, 6, 0), Col(4, 7, 1), Col(6, 7, 2)};
  Pixel Face = Col(7, 7, 2), FaceShade = Col(5, 7, 1);
};

inline void MonkeyHead(Canvas& c, double x, double y, double a, bool scared) {
  MonkeyColours m;
  auto P = [&](double dx, double dy) { return Turn({x + dx, y + dy}, x, y, a); };
  Point ear = P(5.5, -3);
  Blob(c, ear.X, ear.Y, 2.6, 2.6, m.Fur.Base);
  c.Ellipse(ear.X, ear.Y, 1.3, 1.3, m.FaceShade);
  Ball(c, x, y, 6.5, 6.3, m.Fur);
  // A heart-shaped face: two lobes round the eyes and a muzzle below them.
  Point l0 = P(-3.6, -0.6), l1 = P(-0.6, -0.8), muzzle = P(-3.2, 2.8);
  c.Ellipse(l0.X, l0.Y, 2.6, 2.6, m.Face);
  c.Ellipse(l1.X, l1.Y, 2.4, 2.5, m.Face);
  Blob(c, muzzle.X, muzzle.Y, 3.4, 2.2, m.Face);
  c.Ellipse(l0.X, l0.Y, 2.6, 2.6, m.Face);
  c.Ellipse(l1.X, l1.Y, 2.4, 2.5, m.Face);
  Point e0 = P(-4, -0.8), e1 = P(-1.2, -0.8);
  for (Point e : {e0, e1}) {
    if (scared) {
      c.Ellipse(e.X, e.Y, 1.5, 1.6, White);
      c.Set(static_cast<int>(e.X), static_cast<int>(e.Y), Ink);
    } else {
      c.Ellipse(e.X, e.Y, 0.9, 1.3, Ink);
    }
  }
  Point nose = P(-4.6, 2), mouth = P(-3.8, 3.9);
  c.Set(static_cast<int>(nose.X), static_cast<int>(nose.Y), m.FaceShade);
  if (scared) c.Ellipse(mouth.X, mouth.Y, 1.3, 1.0, Ink);
  else c.HLine(static_cast<int>(mouth.X) - 1, static_cast<int>(mouth.X) + 1, static_cast<int>(mouth.Y), Ink);
}

inline void MonkeyWalk(Canvas& c, int frame) {
  MonkeyColours m;
  bool a = frame == 0;
  // Tail curling up behind.
  InkedStroke(c, {{21, 22}, {26, 22}, {29, 17}, {28, 11}, {25.5, 10}, {25, 12.5}}, 1.2, m.Fur.Dark);
  // Far arm and leg.
  InkedStroke(c, {{16, 17}, a ? Point{21, 21} : Point{12, 22}, a ? Point{22, 24} : Point{10, 24}}, 1.5,
              m.Fur.Dark);
  InkedStroke(c, {{18, 25}, a ? Point{21, 28} : Point{14, 28}, a ? Point{22, 30} : Point{12, 30}}, 1.6,
              m.Fur.Dark);
  // Body.
  InkedShape(c, [&](Canvas& s) {
    BallFill(s, 17.5, 20.5, 5.5, 6.5, m.Fur);
    s.Ellipse(15.5, 21.5, 2.8, 4, m.Face);
  });
  // Near leg and arm.
  InkedStroke(c, {{16, 25}, a ? Point{12, 28} : Point{19, 28}, a ? Point{10, 30} : Point{20.5, 30.5}}, 1.7,
              m.Fur.Base);
  c.Ellipse(a ? 9.5 : 21, 30.3, 2.2, 1.2, m.FaceShade);
  InkedStroke(c, {{18, 17}, a ? Point{13, 22} : Point{22, 22}, a ? Point{11, 24.5} : Point{23.5, 24.5}}, 1.6,
              m.Fur.Base);
  Blob(c, a ? 11 : 23.5, a ? 24.8 : 24.8, 1.5, 1.4, m.Face);
  MonkeyHead(c, 13, 10, 0, false);
}

// A curled, burning monkey; `upsideDown` turns the ball by half a turn (the game alternates the
// two pictures, mirrored and not, for a tumble). Flames always lick upward.
inline void MonkeyTumble(Canvas& c, bool upsideDown) {
  MonkeyColours m;
  double a = upsideDown ? Pi : 0;
  const double cx = 16, cy = 18;
  auto P = [&](double dx, double dy) { return Turn({cx + dx, cy + dy}, cx, cy, a); };
  // Flames behind.
  const Pixel fireOut = Col(1, 7, 0), fireMid = Col(4, 7, 0), fireIn = Col(7, 7, 1);
  Canvas f(c.W(), c.H());
  auto flame = [&](double x, double base, double h, double w, Pixel p) {
    f.Polygon({{x - w, base}, {x - w * 0.4, base - h * 0.6}, {x + w * 0.2, base - h},
               {x + w * 0.5, base - h * 0.45}, {x + w, base}},
              p);
  };
  flame(9, 16, 12, 4.5, fireOut);
  flame(17, 12, 12, 5.5, fireOut);
  flame(24, 15, 10, 4, fireOut);
  flame(9.5, 15, 8, 2.6, fireMid);
  flame(17, 12, 8.5, 3.4, fireMid);
  flame(23.5, 14, 6.5, 2.4, fireMid);
  flame(17, 12, 4.5, 1.6, fireIn);
  Inked(c, f);
  // Tail wrapped round the ball.
  {
    Point t0 = P(7, 6), t1 = P(10, 1), t2 = P(9, -5), t3 = P(6.5, -6);
    InkedStroke(c, {t0, t1, t2, t3}, 1.2, m.Fur.Dark);
  }
  Ball(c, cx, cy, 9, 8.5, m.Fur);
  Point belly = P(-1, 3);
  Blob(c, belly.X, belly.Y, 4, 3.5, m.Face);
  Point knee = P(2, 5.5), hand = P(-3.5, 5);
  Blob(c, knee.X, knee.Y, 2.6, 2.2, m.Fur.Base);
  Blob(c, hand.X, hand.Y, 1.7, 1.5, m.Face);
  Point head = P(-5, -4);
  MonkeyHead(c, head.X, head.Y, a, true);
  // Sparks of the burn.
  c.Set(4, 6, fireIn);
  c.Set(27, 4, fireIn);
  c.Set(28, 22, fireMid);
}

// ---- fire bird (stage 2): wings up or down -------------------------------------------------

inline void Bird(Canvas& c, bool wingsUp) {
  const Ramp body{Col(3, 7, 0), Col(5, 7, 1), Col(6, 7, 2), Col(7, 7, 3)};
  const Ramp wing{Col(0, 6, 0), Col(2, 7, 0), Col(4, 7, 1), Col(6, 7, 2)};
  const Pixel beak = Col(3, 3, 1);
  // Tail plumes streaming back (right), like flames.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{19, 12}, {31, 7}, {27.5, 11.5}, {31.5, 14}, {27, 15.5}, {30, 19}, {19, 16}}, wing.Base);
    s.Polygon({{21, 13}, {28.5, 10.5}, {26, 13.5}, {28.5, 16.5}, {21, 15}}, wing.Lit);
  });
  // A wing: a blade with three feather fingers; up: pointing up, down: beating down.
  auto wingAt = [&](double dx, bool up, bool far) {
    auto P = [&](std::vector<Point> pts) {
      for (auto& p : pts) p = {p.X + dx, up ? p.Y : 25.5 - p.Y};
      return pts;
    };
    InkedShape(c, [&](Canvas& s) {
      s.Polygon(P({{12, 12}, {11, 6}, {13, 0.5}, {15, 3.5}, {17, 1}, {18, 5}, {20.5, 3}, {20, 8}, {22.5, 6.5}, {19, 12.5}}),
                far ? wing.Dark : wing.Base);
      if (far) return;
      s.Polygon(P({{12, 12}, {11, 6}, {13, 0.5}, {14.2, 3}, {13.8, 8}, {14.8, 12}}), wing.Lit);
      for (auto l : {std::pair<Point, Point>{{15, 4}, {15.5, 10}}, {{18, 5.5}, {17.5, 10.5}}, {{20, 8.5}, {19, 11.5}}}) {
        auto q = P({l.first, l.second});
        s.Line(static_cast<int>(q[0].X), static_cast<int>(q[0].Y), static_cast<int>(q[1].X), static_cast<int>(q[1].Y),
               wing.Dark);
      }
    });
  };
  // Far wing, a darker echo of the near one.
  wingAt(4, wingsUp, true);
  // Body and head.
  InkedShape(c, [&](Canvas& s) {
    BallFill(s, 15.5, 13, 7, 4.8, body);
    BallFill(s, 8, 9.5, 4.6, 4.4, body);
    s.Polygon({{6, 6}, {4, 0.5}, {8, 4}, {9, 0}, {10.5, 5.5}}, wing.Base);  // flame crest
  });
  InkedPolygon(c, {{4.5, 8.5}, {0.5, 11}, {4.5, 11.5}}, beak);
  Eye(c, 7, 8.8, 1.5, -0.5, 0);
  c.Line(5, 6, 8, 7, Ink);  // a fierce brow
  // Near wing.
  wingAt(0, wingsUp, false);
}

// ---- vine segment (stage 3): a thorny stem that joins itself above and below ---------------

inline void Vine(Canvas& c) {
  const Pixel stem = Col(5, 2, 0), stemLit = Col(7, 4, 1), stemDark = Col(3, 1, 0);
  const Pixel thorn = Col(2, 6, 1), thornTip = Col(5, 7, 2);
  auto cxAt = [](double y) { return 8 + 1.8 * std::sin(2 * Pi * y / 32); };
  Canvas s(c.W(), c.H());
  for (int y = -2; y < 34; ++y) {
    double x = cxAt(y + 0.5);
    for (int px = 0; px < 16; ++px) {
      double d = px + 0.5 - x;
      if (std::abs(d) < 3.2) s.Set(px, y, d < -1.5 ? stemLit : d > 1.2 ? stemDark : stem);
    }
  }
  // A ridge twisting round the stem.
  for (int y = 0; y < 32; ++y) {
    double x = cxAt(y + 0.5) + 2.2 * std::sin(2 * Pi * y / 16);
    s.Set(static_cast<int>(x), y, stemDark);
  }
  // Thorns, two on each side per segment.
  auto thornAt = [&](double y, int side) {
    double x = cxAt(y) + side * 2.6;
    s.Polygon({{x, y - 1.8}, {x + side * 4.2, y - 2.8}, {x, y + 1.2}}, thorn);
    s.Set(static_cast<int>(x + side * 3.6), static_cast<int>(y - 2.6), thornTip);
  };
  thornAt(6, -1);
  thornAt(14, 1);
  thornAt(22, -1);
  thornAt(30, 1);
  // A small leaf.
  double lx = cxAt(18) + 2.5;
  s.Polygon({{lx, 18}, {lx + 3, 15}, {lx + 5.5, 16}, {lx + 3, 19}}, stemLit);
  Inked(c, s);
}

// ---- wasp (stage 3): hanging as it descends, or flying with wings up / down ---------------

inline void WaspBody(Canvas& c, double ox, double oy, double a) {
  const Pixel yellow = Col(7, 7, 0), yellowShade = Col(5, 6, 0), black = Col(1, 1, 1);
  auto P = [&](double x, double y) { return Turn({ox + x, oy + y}, ox, oy, a); };
  auto poly = [&](std::vector<Point> pts) {
    for (auto& p : pts) p = P(p.X, p.Y);
    return pts;
  };
  // Abdomen with stripes and the sting.
  InkedShape(c, [&](Canvas& s) {
    std::vector<Point> ab;
    for (int k = 0; k < 20; ++k) {
      double t = k * 2 * Pi / 20;
      ab.push_back({5 + 6 * std::cos(t), 2 + 4.3 * std::sin(t)});
    }
    s.Polygon(poly(ab), yellow);
    s.Polygon(poly({{10.5, 1.5}, {14.5, 4.5}, {10, 4}}), black);
    for (double sx : {2.5, 6.5}) s.Polygon(poly({{sx, -2.5}, {sx + 1.8, -2.5}, {sx + 1.8, 6.5}, {sx, 6.5}}), black);
    Bevel(s, yellow, Clear, yellowShade);
  });
  // Thorax and head.
  Point th = P(-3, 0), hd = P(-8, -1);
  Ball(c, th.X, th.Y, 3, 2.8, {Col(0, 0, 0), Col(1, 1, 1), Col(2, 2, 1), Col(4, 4, 2)});
  Ball(c, hd.X, hd.Y, 2.9, 2.7, {Col(3, 4, 0), Col(5, 6, 0), Col(7, 7, 0), White});
  Point eye = P(-9, -1.8);
  c.Ellipse(eye.X, eye.Y, 1.3, 1.5, Col(0, 5, 0));
  c.Set(static_cast<int>(eye.X), static_cast<int>(eye.Y) - 1, White);
  Point f0 = P(-9.5, -3.5), f1 = P(-12, -6.5);
  c.Line(static_cast<int>(f0.X), static_cast<int>(f0.Y), static_cast<int>(f1.X), static_cast<int>(f1.Y), Ink);
}

inline void WaspWing(Canvas& c, std::vector<Point> pts) {
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(pts, Col(6, 5, 3));
    Bevel(s, Col(6, 5, 3), White, Col(4, 4, 3));
  });
}

inline void WaspFlying(Canvas& c, bool up) {
  if (up) WaspWing(c, {{9, 10}, {6, 1}, {9, 0.5}, {13, 9}});
  else WaspWing(c, {{9, 11}, {2, 15}, {1.5, 12.5}, {8, 9}});
  WaspBody(c, 11.5, 12, 0);
  // Legs dangling.
  for (double lx : {7.0, 9.5, 12.0}) c.Line(static_cast<int>(lx), 15, static_cast<int>(lx) - 1, 18, Ink);
  if (up) WaspWing(c, {{10, 10}, {12, 0}, {16, 0.5}, {13, 10}});
  else WaspWing(c, {{10, 11}, {6, 19}, {9, 20}, {12.5, 11}});
}

// Descending: hanging head down, wings folded, legs spread, tilted a little so that the game's
// mirroring makes it wriggle.
inline void WaspHanging(Canvas& c) {
  for (double ly : {-3.0, 0.0, 3.0}) {
    Point a = Turn({12, 12 + ly}, 12, 12, 1.75), b = Turn({6.5, 8 + ly * 1.6}, 12, 12, 1.75);
    Point d = Turn({17.5, 8 + ly * 1.6}, 12, 12, 1.75);
    c.Line(static_cast<int>(a.X), static_cast<int>(a.Y), static_cast<int>(b.X), static_cast<int>(b.Y), Ink);
    c.Line(static_cast<int>(a.X), static_cast<int>(a.Y), static_cast<int>(d.X), static_cast<int>(d.Y), Ink);
  }
  WaspBody(c, 12.5, 10, 1.75);
  WaspWing(c, {{13, 5}, {18.5, 1}, {19.5, 3.5}, {14, 8}});
  // The silk thread it hangs from.
  c.VLine(13, 0, 2, Col(5, 5, 3));
}

// ---- cell (stage 3): a soft cell that pulses ---------------------------------------------

inline void Cell(Canvas& c, bool squeezed) {
  const Ramp mem{Col(0, 5, 1), Col(2, 7, 2), Col(4, 7, 2), Col(6, 7, 3)};
  double rx = squeezed ? 6.8 : 5.9, ry = squeezed ? 5.2 : 6.1;
  Ball(c, 8, 8, rx, ry, mem);
  // Nucleus and a few granules.
  Ball(c, squeezed ? 9.5 : 9, squeezed ? 9 : 9.3, 2.2, 2.0, {Col(0, 2, 1), Col(0, 3, 2), Col(1, 5, 3), Col(3, 6, 3)}, false);
  c.Set(squeezed ? 4 : 5, squeezed ? 9 : 10, Col(0, 4, 1));
  c.Set(squeezed ? 12 : 11, squeezed ? 5 : 4, Col(0, 4, 1));
}

// ---- chain link: a steel ring turning about its horizontal axis (frame 0 face on, 3 edge on) -

inline void Link(Canvas& c, int frame) {
  const Ramp steel{Col(2, 2, 1), Col(4, 4, 2), Col(6, 6, 3), White};
  const double ry[] = {6.4, 5.3, 3.4, 1.5};
  double r = ry[frame];
  c.Ellipse(8, 8, 7.4, r + 1, Ink);
  BallFill(c, 8, 8, 6.4, r, steel);
  if (r > 2.5) {
    c.Ellipse(8, 8, 3.4, r * 0.5 + 0.3, Ink);
    c.Ellipse(8, 8, 2.4, r * 0.5 - 0.7, Clear);
  } else {
    c.HLine(3, 12, 8, steel.Dark);
  }
}

// ---- fighter (stage 4): level, nose down, nose up -----------------------------------------

inline void Fighter(Canvas& c, double a) {
  const Ramp hull{Col(3, 3, 2), Col(5, 5, 2), Col(6, 6, 3), White};
  const Pixel red = Col(0, 6, 0), redLit = Col(2, 7, 1), glass = Col(6, 3, 3), flame = Col(5, 7, 1);
  const double cx = 16, cy = 8.5;
  auto poly = [&](std::vector<Point> pts) { return Turn(pts, cx, cy, a); };
  // Exhaust flame behind.
  InkedPolygon(c, poly({{27, 7}, {31.5, 8.5}, {27, 10}}), flame);
  // Tail fin and far wing.
  InkedPolygon(c, poly({{21, 7}, {25.5, 1.5}, {28, 1.5}, {27, 7.5}}), red);
  // Fuselage.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(poly({{1.5, 9}, {6, 6.5}, {14, 5.5}, {27, 6.5}, {28, 10.5}, {14, 11.5}, {6, 11}}), hull.Base);
    Bevel(s, hull.Base, hull.Lit, hull.Dark);
    s.Polygon(poly({{1.5, 9}, {6, 6.6}, {7, 11}}), red);
    s.Polygon(poly({{16, 8.5}, {25, 8.5}, {25, 9.5}, {16, 9.5}}), red);
  });
  // Canopy.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(poly({{7.5, 6}, {10, 3.2}, {14.5, 3}, {16, 6}}), glass);
    s.Polygon(poly({{10, 4.5}, {11, 3.8}, {12.5, 3.8}, {11.5, 5}}), White);
  });
  // Near wing.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon(poly({{11, 10}, {20, 10}, {24, 14.5}, {20.5, 14.5}}), red);
    s.Polygon(poly({{13, 10.5}, {19, 10.5}, {20.5, 12}, {15, 12}}), redLit);
  });
}

// ---- tank (stage 4): tracks, hull and a launcher aimed up and forward (left) ----------------

inline void Tank(Canvas& c) {
  const Ramp olive{Col(2, 2, 0), Col(4, 3, 0), Col(5, 4, 1), Col(7, 6, 2)};
  const Pixel track = Col(1, 1, 1), wheel = Col(4, 4, 2), wheelHub = Col(6, 6, 3), lamp = Col(1, 7, 0);
  // Launcher barrel, from the turret up to the left.
  InkedShape(c, [&](Canvas& s) {
    s.Stroke({{20, 7.5}, {12.5, 1.5}}, 1.6, olive.Base);
    s.Line(19, 6, 13, 1, olive.Lit);
  });
  // Turret.
  InkedShape(c, [&](Canvas& s) {
    s.Ellipse(21, 9.5, 6.5, 4.5, olive.Base);
    Bevel(s, olive.Base, olive.Lit, olive.Dark);
    s.Disc(19.5, 8.5, 1.3, lamp);
    s.Set(19, 8, Col(5, 7, 2));
  });
  // Hull.
  InkedPolygon(c, {{2, 15}, {6, 11.5}, {29, 11.5}, {30.5, 15}, {29, 17}, {3, 17}}, olive.Base);
  for (int x = 6; x < 29; ++x) c.Set(x, 12, olive.Lit);
  c.HLine(4, 29, 16, olive.Dark);
  // Tracks with wheels.
  InkedShape(c, [&](Canvas& s) {
    s.Ellipse(16, 20, 14, 3.2, track);
    s.Rect(4, 17, 24, 6, track);
    s.Ellipse(4.5, 20, 2.8, 3, track);
    s.Ellipse(27.5, 20, 2.8, 3, track);
  });
  for (double wx : {5.5, 11.5, 17.5, 23.5}) {
    c.Disc(wx + 1, 20, 2.3, wheel);
    c.Set(static_cast<int>(wx) + 1, 19, wheelHub);
  }
  for (int x = 3; x < 30; x += 3) c.Set(x, 17, Col(3, 3, 1));
}

// ---- ringed enemy (stage 4): a little planet; closed it hides its eye under a steel lid ------

inline void Ringed(Canvas& c, bool open) {
  const Ramp ring{Col(1, 5, 1), Col(3, 7, 1), Col(5, 7, 2), White};
  const Ramp orb = open ? Ramp{Col(1, 5, 0), Col(3, 7, 0), Col(5, 7, 1), Col(7, 7, 2)}
                        : Ramp{Col(1, 1, 1), Col(3, 3, 2), Col(5, 5, 2), Col(7, 7, 3)};
  const double tilt = -0.32, cx = 16, cy = 16;
  auto ringPts = [&](double rx, double ry, int from, int to) {
    std::vector<Point> pts;
    for (int k = from; k <= to; ++k) {
      double t = k * Pi / 24;
      pts.push_back(Turn({cx + rx * std::cos(t), cy + ry * std::sin(t)}, cx, cy, tilt));
    }
    return pts;
  };
  // Back half of the ring (above the planet).
  auto ringHalf = [&](int from, int to) {
    InkedShape(c, [&](Canvas& s) {
      std::vector<Point> outer = ringPts(15, 5.4, from, to), inner = ringPts(10.5, 2.6, from, to);
      std::vector<Point> band = outer;
      band.insert(band.end(), inner.rbegin(), inner.rend());
      s.Polygon(band, ring.Base);
      Bevel(s, ring.Base, ring.Lit, ring.Dark);
    });
  };
  ringHalf(24, 48);
  Ball(c, cx, cy, 9.5, 9.5, orb);
  if (open) {
    // One big eye and a frown.
    Blob(c, 15, 15, 4.2, 3.8, White);
    c.Disc(14, 15.5, 2.3, Col(0, 5, 0));
    c.Disc(14, 15.5, 1.1, Ink);
    c.Set(13, 14, White);
    c.Line(10, 10, 18, 11, Ink);
    c.Line(10, 9, 14, 10, Ink);
  } else {
    // A riveted lid seam and a closed eye.
    c.HLine(8, 23, 16, Ink);
    c.HLine(10, 20, 17, orb.Dark);
    c.Line(11, 14, 18, 14, Ink);
    for (int x : {9, 13, 19, 23}) c.Set(x, 19, orb.Hi);
  }
  ringHalf(0, 24);
}

}  // namespace foes

// Stage 4: the pendulum's cannon and its shot. The cannon faces left (the game mirrors the right
// one); it stands on the platform: its foot is the pattern's bottom row, which lies on the top
// row of the platform's tiles, 32 below the cannon's centre. Its shot leaves from the centre.
#pragma once

#include "Art.h"

namespace cannon {

using namespace art;

const Ramp Steel{Col(1, 1, 1), Col(3, 3, 2), Col(5, 5, 2), Col(7, 7, 3)};
const Ramp Red{Col(0, 4, 0), Col(0, 6, 0), Col(2, 7, 1), Col(4, 7, 2)};

inline void Cannon(Canvas& c) {
  // Mount: a red trunnion block on a steel foot plate.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{9, 31}, {12, 21}, {26, 21}, {29, 31}}, Red.Base);
    Bevel(s, Red.Base, Red.Lit, Red.Dark);
    s.Rect(5, 28, 27, 4, Steel.Base);
    s.HLine(5, 31, 28, Steel.Lit);
    for (int x : {8, 16, 24, 29}) s.Set(x, 30, Steel.Hi);
  });
  // Barrel pointing left, with a muzzle ring and a round breech.
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{4, 12}, {22, 10.5}, {22, 20.5}, {4, 19}}, Steel.Base);
    for (int y = 11; y <= 20; ++y)
      for (int x = 4; x < 23; ++x)
        if (s.Get(x, y) == Steel.Base) s.Set(x, y, y < 13 ? Steel.Lit : y > 17 ? Steel.Dark : Steel.Base);
    s.Rect(1, 10, 5, 12, Steel.Base);
    s.VLine(1, 11, 20, Steel.Lit);
    s.VLine(5, 10, 21, Steel.Dark);
    BallFill(s, 23, 15.5, 7, 7, Steel);
  });
  c.Ellipse(1.5, 15.5, 1.2, 3.4, Col(0, 0, 0));
  c.Disc(23, 15.5, 2.5, Red.Base);
  c.Set(22, 14, Red.Hi);
  c.HLine(9, 18, 12, Steel.Hi);
}

// The shot flies left: a glowing shell with a smoky trail behind it.
inline void Shot(Canvas& c) {
  InkedShape(c, [&](Canvas& s) {
    s.Polygon({{6, 2}, {15, 3}, {15, 5}, {6, 6}}, Col(4, 4, 2));
    s.Polygon({{9, 3}, {15, 3.6}, {15, 4.4}, {9, 5}}, Col(6, 6, 3));
    BallFill(s, 5, 4, 3.2, 2.8, {Col(3, 7, 0), Col(5, 7, 1), Col(7, 7, 2), White});
  });
}

}  // namespace cannon

// Stage 1: the rain cloud (a mid-boss, and the thundercloud boss in its calm frames), its dark
// charged frames, the raindrop and the thunder spark. The cloud faces left.
#pragma once

#include "Art.h"

namespace weather {

using namespace art;

struct Puff {
  double X, Y, R;
};

// The cloud's puffs, back to front; frame 1 swells and shifts them a little.
inline std::vector<Puff> Puffs(int frame) {
  std::vector<Puff> p = {{52, 15, 13.5}, {33, 19, 12}, {71, 20, 12},  {18, 29, 10.5},
                         {82, 30, 10.5}, {44, 27, 14}, {62, 29, 13}, {28, 34, 10},
                         {48, 35, 11},   {70, 36, 9.5}, {12, 37, 6.5}, {87, 38, 6}};
  if (frame == 1)
    for (size_t i = 0; i < p.size(); ++i) {
      p[i].R += (i % 3 == 0) ? 0.8 : (i % 3 == 1 ? -0.6 : 0.3);
      p[i].X += (i % 2 ? 0.8 : -0.6);
      p[i].Y += (i % 4 == 0) ? -0.8 : 0.4;
    }
  return p;
}

inline void CloudBody(Canvas& c, int frame, const Ramp& tone, Pixel under) {
  Canvas s(c.W(), c.H());
  for (const Puff& p : Puffs(frame)) {
    Canvas b(c.W(), c.H());
    BallFill(b, p.X, p.Y, p.R, p.R * 0.92, tone, false);
    // A darker seam where a puff lies over the one behind it.
    Canvas seam = b;
    seam.Silhouette(tone.Dark);
    s.Blit(seam.Shifted(1, 1), 0, 0);
    s.Blit(b, 0, 0);
  }
  // A flat, shaded underside.
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      if (y > 44) s.Set(x, y, Clear);
      else if (s.Get(x, y) != Clear && y >= 41) s.Set(x, y, under);
      else if (s.Get(x, y) != Clear && y >= 38 && s.Get(x, y) != tone.Dark) s.Set(x, y, tone.Dark);
    }
  Inked(c, s);
}

// The grumpy face, a little left of the middle.
inline void CloudFace(Canvas& c, Pixel eyeWhite, Pixel pupil, Pixel brow, bool frown) {
  for (double ex : {34.0, 47.0}) {
    c.Ellipse(ex, 28, 4.4, 5.0, Ink);
    c.Ellipse(ex, 28, 3.4, 4.0, eyeWhite);
    c.Ellipse(ex - 1.2, 29.2, 1.8, 2.3, pupil);
    c.Set(static_cast<int>(ex) - 2, 27, eyeWhite);
  }
  // Slanted brows.
  c.Line(29, 20, 37, 23, brow);
  c.Line(29, 21, 37, 24, brow);
  c.Line(44, 23, 52, 20, brow);
  c.Line(44, 24, 52, 21, brow);
  // Mouth.
  if (frown) {
    c.Ellipse(40, 38.5, 4.5, 2.2, Ink);
    c.HLine(37, 43, 37, Col(3, 3, 2));
  } else {
    c.Ellipse(40, 38.5, 3.5, 2.5, Ink);
    c.Ellipse(40, 39.3, 2, 1.1, Col(0, 4, 1));
  }
}

inline void RainCloud(Canvas& c, int frame) {
  CloudBody(c, frame, {Col(3, 3, 2), Col(5, 5, 2), Col(6, 6, 3), White}, Col(2, 2, 2));
  CloudFace(c, White, Ink, Ink, frame == 0);
}

// A zigzag bolt from (x, y) down to the cloud's lower edge and beyond.
inline void Bolt(Canvas& c, std::vector<Point> pts) {
  InkedShape(c, [&](Canvas& s) {
    s.Stroke(pts, 1.1, Col(7, 7, 1));
    for (size_t i = 1; i < pts.size(); ++i)
      s.Line(static_cast<int>(pts[i - 1].X), static_cast<int>(pts[i - 1].Y), static_cast<int>(pts[i].X),
             static_cast<int>(pts[i].Y), White);
  });
}

inline void DarkCloud(Canvas& c, int frame) {
  const Ramp dark{Col(0, 1, 1), Col(1, 2, 1), Col(2, 3, 2), Col(4, 4, 2)};
  if (frame == 0) Bolt(c, {{20, 34}, {15, 40}, {19, 41}, {13, 47}});
  else Bolt(c, {{74, 34}, {80, 39}, {76, 41}, {82, 47}});
  CloudBody(c, frame, dark, Col(0, 1, 1));
  // Flashes inside the puffs.
  const Pixel glow = Col(5, 5, 1);
  if (frame == 0) {
    c.Line(60, 14, 64, 18, glow);
    c.Line(64, 18, 62, 21, glow);
    c.Line(16, 28, 19, 31, glow);
  } else {
    c.Line(24, 16, 28, 20, glow);
    c.Line(28, 20, 26, 23, glow);
    c.Line(78, 26, 81, 30, glow);
  }
  CloudFace(c, Col(7, 7, 1), Col(1, 7, 0), Ink, true);
}

inline void Raindrop(Canvas& c) {
  const Pixel w = White, b = Col(5, 4, 3), d = Col(3, 2, 3);
  for (int y = 0; y < 12; ++y) {
    if (y < 2) {
      c.Set(1, y, Ink);
      c.Set(2, y, y == 0 ? Ink : w);
      c.Set(3, y, y == 0 ? Clear : Ink);
      continue;
    }
    c.Set(0, y, Ink);
    c.Set(3, y, Ink);
    c.Set(1, y, y < 6 ? w : b);
    c.Set(2, y, y < 9 ? b : d);
  }
  c.Set(0, 11, Clear);
  c.Set(3, 11, Clear);
  c.Set(1, 11, Ink);
  c.Set(2, 11, Ink);
}

// A crackling ball of lightning.
inline void ThunderSpark(Canvas& c) {
  InkedShape(c, [&](Canvas& s) {
    for (int k = 0; k < 7; ++k) {
      double a = k * 2 * Pi / 7 + 0.3;
      double r0 = 5, r1 = 8.5, r2 = 11;
      Point p0{12 + r0 * std::cos(a), 12 + r0 * std::sin(a)};
      Point p1{12 + r1 * std::cos(a + 0.3), 12 + r1 * std::sin(a + 0.3)};
      Point p2{12 + r2 * std::cos(a - 0.1), 12 + r2 * std::sin(a - 0.1)};
      s.Stroke({p0, p1, p2}, 0.9, Col(7, 7, 1));
    }
    s.Disc(12, 12, 6.5, Col(6, 6, 1));
    BallFill(s, 12, 12, 5, 5, {Col(6, 6, 1), Col(7, 7, 1), Col(7, 7, 2), White});
  });
  c.Disc(11, 11, 2, White);
}

}  // namespace weather

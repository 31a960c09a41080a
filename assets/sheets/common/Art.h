// Drawing kit of the enemy, companion and boss sheets (Rilo-E, Rilo-CB, Rilo-B): the hero
// sheet's look — round parts with a one-pixel ink rim, flat colours lit from the upper left —
// as small reusable calls: shaded balls, inked shapes built on a scratch canvas, bevels, and
// points turned about a centre for rotating frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Sheetc.h"

namespace art {

using namespace sheetc;

constexpr Pixel Ink = Col(0, 0, 0);
constexpr Pixel White = Col(7, 7, 3);
constexpr double Pi = 3.14159265358979;

// Four tones of one material, dark to light.
struct Ramp {
  Pixel Dark, Base, Lit, Hi;
};

// Light on a unit sphere at surface point (u, v) (unit disc, y down), from the upper left and
// the front: about −1 … 1.
inline double Light(double u, double v) {
  double w = std::sqrt(std::max(0.0, 1 - u * u - v * v));
  return -0.42 * u - 0.5 * v + 0.76 * w;
}

inline Pixel Tone(const Ramp& r, double l, bool hi = true) {
  if (hi && l > 0.93) return r.Hi;
  if (l > 0.62) return r.Lit;
  if (l > 0.12) return r.Base;
  return r.Dark;
}

// A shaded ellipse without rim.
inline void BallFill(Canvas& c, double cx, double cy, double rx, double ry, const Ramp& r,
                     bool hi = true) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx));
         ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) c.Set(x, y, Tone(r, Light(u, v), hi));
    }
}

// A shaded ellipse with a one-pixel ink rim around it.
inline void Ball(Canvas& c, double cx, double cy, double rx, double ry, const Ramp& r,
                 bool hi = true) {
  c.Ellipse(cx, cy, rx + 1, ry + 1, Ink);
  BallFill(c, cx, cy, rx, ry, r, hi);
}

// A flat ellipse with a rim (the hero sheet's blob).
inline void Blob(Canvas& c, double cx, double cy, double rx, double ry, Pixel fill) {
  c.Ellipse(cx, cy, rx + 1, ry + 1, Ink);
  c.Ellipse(cx, cy, rx, ry, fill);
}

// Every pixel of colour `p` whose neighbour toward the lower right (dx, dy) leaves the area of
// colours `p`/`lit`/`dark` becomes `dark`; every one whose upper-left neighbour leaves it becomes
// `lit`. A flat area gets a lit upper-left edge and a shaded lower-right edge.
inline void Bevel(Canvas& c, Pixel p, Pixel lit, Pixel dark, int depth = 1) {
  Canvas src = c;
  auto in = [&](int x, int y) {
    Pixel q = src.Get(x, y);
    return q == p;
  };
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      if (src.Get(x, y) != p) continue;
      bool shade = false, light = false;
      for (int k = 1; k <= depth; ++k) {
        if (!in(x + k, y + k) || !in(x, y + k)) shade = true;
        if (!in(x - k, y - k) || !in(x, y - k)) light = true;
      }
      if (shade && dark != Clear) c.Set(x, y, dark);
      else if (light && lit != Clear) c.Set(x, y, lit);
    }
}

// Copies `shape` onto `c` with a one-pixel ink rim around the shape (four-neighbour rule, so the
// rim steps diagonally like the hero's).
inline void Inked(Canvas& c, Canvas shape, int x = 0, int y = 0, bool mirror = false) {
  shape.Outline(Ink);
  c.Blit(shape, x, y, mirror);
}

// A scratch canvas of the same size, drawn on by `draw` and then copied on with a rim.
inline void InkedShape(Canvas& c, const std::function<void(Canvas&)>& draw) {
  Canvas s(c.W(), c.H());
  draw(s);
  Inked(c, s);
}

// A polygon filled with `fill`, rimmed.
inline void InkedPolygon(Canvas& c, const std::vector<Point>& pts, Pixel fill) {
  InkedShape(c, [&](Canvas& s) { s.Polygon(pts, fill); });
}

// A round brush stroke, rimmed.
inline void InkedStroke(Canvas& c, const std::vector<Point>& pts, double r, Pixel fill) {
  InkedShape(c, [&](Canvas& s) { s.Stroke(pts, r, fill); });
}

// A point turned by angle a (radians, clockwise on screen) about (cx, cy).
inline Point Turn(Point p, double cx, double cy, double a) {
  double s = std::sin(a), k = std::cos(a);
  double dx = p.X - cx, dy = p.Y - cy;
  return {cx + dx * k - dy * s, cy + dx * s + dy * k};
}
inline std::vector<Point> Turn(const std::vector<Point>& pts, double cx, double cy, double a) {
  std::vector<Point> out;
  for (const Point& p : pts) out.push_back(Turn(p, cx, cy, a));
  return out;
}

// A round eye: white with a rim and a pupil displaced by (lx, ly) of the white's radius.
inline void Eye(Canvas& c, double cx, double cy, double r, double lx, double ly,
                Pixel pupil = Ink) {
  Blob(c, cx, cy, r, r, White);
  double pr = std::max(0.8, r * 0.55);
  c.Ellipse(cx + lx * (r - pr), cy + ly * (r - pr), pr, pr, pupil);
}

}  // namespace art

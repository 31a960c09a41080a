/*
 * Draws shapes into a pixel grid held in one vector, and copies or transforms whole grids.
 * Ellipse, Ring and Polygon decide by the pixel's centre, at +0.5 in both directions, whether it
 * belongs to the shape. Curve turns into points for Stroke, which stamps discs along them. Clear
 * stands for an empty pixel in Blit, Outline and Silhouette. Mirrored, Flipped and Shifted return
 * a new canvas, while the other operations change this one.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sheetc {

// Negative sizes become 0. The pixel vector is sized from w_ and h_, so both must be declared
// before px_ in the class.
Canvas::Canvas(int w, int h, Pixel fill)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(static_cast<size_t>(w_) * h_, fill) {}

void Canvas::Fill(Pixel p) { std::fill(px_.begin(), px_.end(), p); }

// The loop bounds are clipped to the canvas, which is what allows writing px_ directly. A width or
// height of 0 or less draws nothing.
void Canvas::Rect(int x, int y, int w, int h, Pixel p) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, h_); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, w_); ++xx) px_[Index(xx, yy)] = p;
}

void Canvas::Box(int x, int y, int w, int h, Pixel p) {
  // Without this test a width of 0 would still draw, since HLine swaps reversed ends and would
  // fill x - 1 to x.
  if (w <= 0 || h <= 0) return;
  HLine(x, x + w - 1, y, p);
  HLine(x, x + w - 1, y + h - 1, p);
  VLine(x, y, y + h - 1, p);
  VLine(x + w - 1, y, y + h - 1, p);
}

void Canvas::HLine(int x0, int x1, int y, Pixel p) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) Set(x, y, p);
}

void Canvas::VLine(int x, int y0, int y1, Pixel p) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) Set(x, y, p);
}

// Bresenham's line: err tracks the distance from the ideal line in integers, and each round steps
// in x, y or both. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
void Canvas::Line(int x0, int y0, int x1, int y1, Pixel p) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, p);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Pixel p) {
  if (rx <= 0 || ry <= 0) return;
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // With cx = 2 and rx = 2, columns 0 to 3 give u = -0.75, -0.25, 0.25 and 0.75, so the middle
      // row is four pixels wide.
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) Set(x, y, p);
    }
}

void Canvas::Ring(double cx, double cy, double rx, double ry, double t, Pixel p) {
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  // The hole is an ellipse with both radii smaller by t. Once t reaches either radius there is no
  // hole and the ring is filled.
  double irx = rx - t, iry = ry - t;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v > 1.0) continue;
      if (irx > 0 && iry > 0) {
        double a = (x + 0.5 - cx) / irx, b = (y + 0.5 - cy) / iry;
        if (a * a + b * b <= 1.0) continue;
      }
      Set(x, y, p);
    }
}

void Canvas::Polygon(const std::vector<Point>& pts, Pixel p) {
  if (pts.size() < 3) return;
  for (int y = 0; y < h_; ++y) {
    double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      Point a = pts[i], b = pts[(i + 1) % pts.size()];
      // One end counts as inclusive and the other as exclusive, so a vertex lying on the scan line
      // isn't counted twice where the outline passes through it. Horizontal edges never match,
      // which keeps the division below from being by zero.
      if ((a.Y <= sy && b.Y > sy) || (b.Y <= sy && a.Y > sy))
        xs.push_back(a.X + (sy - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit, so overlapping parts follow the even-odd rule.
    // Crossings at 1.0 and 3.0 fill pixels 1 and 2.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = 0; x < w_; ++x)
        if (x + 0.5 >= xs[i] && x + 0.5 < xs[i + 1]) px_[Index(x, y)] = p;
  }
}

void Canvas::Stroke(const std::vector<Point>& pts, double r, Pixel p) {
  if (pts.empty()) return;
  Disc(pts[0].X, pts[0].Y, r, p);
  for (size_t i = 1; i < pts.size(); ++i) {
    Point a = pts[i - 1], b = pts[i];
    double len = std::hypot(b.X - a.X, b.Y - a.Y);
    // Stamps lie at most half a pixel apart: a length of 3.2 takes 7 steps. The minimum of 1
    // avoids dividing by zero when two points coincide.
    int n = std::max(1, static_cast<int>(std::ceil(len * 2)));
    for (int k = 1; k <= n; ++k) {
      double t = static_cast<double>(k) / n;
      Disc(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, r, p);
    }
  }
}

// A cubic Bézier from a to d, with b and c as control points, flattened into 48 straight pieces.
void Canvas::Curve(Point a, Point b, Point c, Point d, double r, Pixel p) {
  std::vector<Point> pts;
  const int n = 48;
  for (int k = 0; k <= n; ++k) {
    double t = static_cast<double>(k) / n, u = 1 - t;
    pts.push_back({u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X,
                   u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y});
  }
  Stroke(pts, r, p);
}

void Canvas::FloodFill(int x, int y, Pixel p) {
  if (!Inside(x, y)) return;
  Pixel old = Get(x, y);
  // Needed for the loop to end: a painted pixel would still match the old colour and be queued
  // again forever.
  if (old == p) return;
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    auto [cx, cy] = todo.back();
    todo.pop_back();
    // A pixel can be queued by several neighbours, so it is tested when taken out, not when added.
    if (!Inside(cx, cy) || px_[Index(cx, cy)] != old) continue;
    px_[Index(cx, cy)] = p;
    todo.push_back({cx + 1, cy});
    todo.push_back({cx - 1, cy});
    todo.push_back({cx, cy + 1});
    todo.push_back({cx, cy - 1});
  }
}

void Canvas::Blit(const Canvas& src, int x, int y, bool mirror) {
  for (int sy = 0; sy < src.H(); ++sy)
    for (int sx = 0; sx < src.W(); ++sx) {
      Pixel p = src.Get(mirror ? src.W() - 1 - sx : sx, sy);
      if (p != Clear) Set(x + sx, y + sy, p);
    }
}

Canvas Canvas::Mirrored() const {
  Canvas out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.Set(x, y, Get(w_ - 1 - x, y));
  return out;
}

Canvas Canvas::Flipped() const {
  Canvas out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.Set(x, y, Get(x, h_ - 1 - y));
  return out;
}

// The strips left behind keep the new canvas's initial fill; nothing wraps round to the other
// side.
Canvas Canvas::Shifted(int dx, int dy) const {
  Canvas out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.Set(x + dx, y + dy, Get(x, y));
  return out;
}

void Canvas::Recolor(Pixel from, Pixel to) {
  for (Pixel& q : px_)
    if (q == from) q = to;
}

void Canvas::Outline(Pixel p, bool diagonal) {
  // Neighbours are read from a copy. Otherwise pixels just added would count as part of the shape
  // and the outline would spread right and down.
  Canvas src = *this;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (src.Get(x, y) != Clear) continue;
      bool touch = src.Get(x - 1, y) != Clear || src.Get(x + 1, y) != Clear ||
                   src.Get(x, y - 1) != Clear || src.Get(x, y + 1) != Clear;
      if (diagonal)
        touch = touch || src.Get(x - 1, y - 1) != Clear || src.Get(x + 1, y - 1) != Clear ||
                src.Get(x - 1, y + 1) != Clear || src.Get(x + 1, y + 1) != Clear;
      if (touch) Set(x, y, p);
    }
}

void Canvas::Silhouette(Pixel p) {
  for (Pixel& q : px_)
    if (q != Clear) q = p;
}

}  // namespace sheetc

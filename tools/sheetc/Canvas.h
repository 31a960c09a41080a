// The drawing surface of one pattern: colour indices of the game's fixed 3-3-2 table (GGGRRRBB),
// or Clear for a transparent pixel. Pattern sources (.pat files and drawing code) build their
// picture on a Canvas; the sheet writer turns it into a framed pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheetc {

using Pixel = int16_t;            // 0 … 255: a table colour; Clear: transparent
constexpr Pixel Clear = -1;

// The table colour with green g (0 … 7), red r (0 … 7) and blue b (0 … 3); out-of-range levels
// are clamped, so shading arithmetic may overshoot.
constexpr Pixel Col(int g, int r, int b) {
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  return static_cast<Pixel>(clamp(g, 7) << 5 | clamp(r, 7) << 2 | clamp(b, 3));
}
constexpr int GreenOf(Pixel p) { return (p >> 5) & 7; }
constexpr int RedOf(Pixel p) { return (p >> 2) & 7; }
constexpr int BlueOf(Pixel p) { return p & 3; }
// The colour with every level moved by the given steps (clamped).
constexpr Pixel Shade(Pixel p, int dg, int dr, int db) {
  return p == Clear ? Clear : Col(GreenOf(p) + dg, RedOf(p) + dr, BlueOf(p) + db);
}

// The RGB value the game shows for a table colour: green = g × 35, red = r × 35, blue = b × 80.
struct Rgb8 {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(Rgb8, Rgb8) = default;
};
constexpr Rgb8 TableRgb(Pixel p) {
  return {static_cast<uint8_t>(RedOf(p) * 35), static_cast<uint8_t>(GreenOf(p) * 35),
          static_cast<uint8_t>(BlueOf(p) * 80)};
}
// The game's conversion of an RGB colour to a table index.
constexpr Pixel IndexOfRgb(Rgb8 c) {
  return static_cast<Pixel>((c.G >> 5) * 32 + (c.R >> 5) * 4 + (c.B >> 6));
}

struct Point {
  double X = 0, Y = 0;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, Pixel fill = Clear);

  int W() const { return w_; }
  int H() const { return h_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  // Clear outside the canvas.
  Pixel Get(int x, int y) const { return Inside(x, y) ? px_[Index(x, y)] : Clear; }
  // Pixels outside the canvas are ignored by every drawing operation.
  void Set(int x, int y, Pixel p) {
    if (Inside(x, y)) px_[Index(x, y)] = p;
  }
  const std::vector<Pixel>& Pixels() const { return px_; }

  void Fill(Pixel p);
  // Filled rectangle with top-left (x, y).
  void Rect(int x, int y, int w, int h, Pixel p);
  // One-pixel rectangle outline.
  void Box(int x, int y, int w, int h, Pixel p);
  void HLine(int x0, int x1, int y, Pixel p);
  void VLine(int x, int y0, int y1, Pixel p);
  // A one-pixel line (Bresenham), both ends included.
  void Line(int x0, int y0, int x1, int y1, Pixel p);
  // Filled ellipse: every pixel whose centre (x + 0.5, y + 0.5) lies inside. Centres and radii
  // are in pixel-edge coordinates, so Ellipse(16, 16, 8, 8) is a disc symmetric in a 32 × 32
  // canvas.
  void Ellipse(double cx, double cy, double rx, double ry, Pixel p);
  void Disc(double cx, double cy, double r, Pixel p) { Ellipse(cx, cy, r, r, p); }
  // Ellipse outline of the given thickness (pixels inside the ellipse and not inside the one
  // shrunk by the thickness).
  void Ring(double cx, double cy, double rx, double ry, double thickness, Pixel p);
  // Filled polygon (even-odd rule, pixel centres).
  void Polygon(const std::vector<Point>& pts, Pixel p);
  // A round brush of radius r drawn along a polyline / a cubic Bézier curve.
  void Stroke(const std::vector<Point>& pts, double r, Pixel p);
  void Curve(Point a, Point b, Point c, Point d, double r, Pixel p);
  // Four-way flood fill of the area of equal colour around (x, y).
  void FloodFill(int x, int y, Pixel p);

  // Draws src with its top-left at (x, y); transparent pixels of src leave the canvas as it is.
  void Blit(const Canvas& src, int x, int y, bool mirror = false);
  Canvas Mirrored() const;  // left to right
  Canvas Flipped() const;   // top to bottom
  // The picture moved by (dx, dy); the uncovered pixels are transparent.
  Canvas Shifted(int dx, int dy) const;
  void Recolor(Pixel from, Pixel to);
  // Paints every transparent pixel that touches an opaque one (four neighbours, or eight when
  // diagonal) in colour p: a one-pixel outline around the shape.
  void Outline(Pixel p, bool diagonal = false);
  // Every pixel that is not transparent becomes p (a silhouette).
  void Silhouette(Pixel p);

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
  int w_ = 0, h_ = 0;
  std::vector<Pixel> px_;
};

}  // namespace sheetc

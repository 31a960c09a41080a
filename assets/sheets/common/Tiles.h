// Builds the landscape tiles 2 … 6 of a map sheet from one body texture, one surface band and
// one wall rim, so that the tiles join wherever the map's smoothing puts them, mirrored or not:
//
//   2 top, open side left: surface along the top, rim down the left, rounded outer corner
//   3 flat top:            surface along the top
//   4 body, open left:     rim down the left
//   5 body:                texture only
//   6 inner corner:        surface and rim meeting at the top-left corner point
//
// Bands are coloured by their distance to the open side, so a surface band leaving one tile
// continues in the next. Textures must repeat every 32 pixels and look the same mirrored near
// the left and right borders (a mirrored tile puts its column 31 next to its neighbour's 31);
// SymNoise and Features below make such textures.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "Sheetc.h"

namespace tiles {

using sheetc::Canvas;
using sheetc::Clear;
using sheetc::Col;
using sheetc::Pixel;

// A repeatable hash of a point: 0 … 1.
inline double Noise(int x, int y, uint32_t salt = 0) {
  uint32_t h = static_cast<uint32_t>(x & 31) * 73856093u ^ static_cast<uint32_t>(y & 31) * 19349663u ^
               (salt + 1u) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xFFFF) / 65536.0;
}
// The same noise, mirrored about the tile's middle: equal in columns x and 31 − x.
inline double SymNoise(int x, int y, uint32_t salt = 0) {
  x &= 31;
  return Noise(x < 16 ? x : 31 - x, y, salt);
}

struct Style {
  // The sky tile's pixel: shown where a rounded corner leaves the cell open.
  std::function<Pixel(int x, int y)> Sky;
  // The inside of the ground.
  std::function<Pixel(int x, int y)> Body;
  // The surface band at distance d (pixels) from the open top, or Clear beyond the band.
  std::function<Pixel(double d, int x, int y)> Top;
  // The rim at distance d from the open side, or Clear beyond the rim.
  std::function<Pixel(double d, int x, int y)> Side;
  double Corner = 8;  // radius of the rounded outer corner of tile 2
};

enum Kind { kTopEdge = 2, kTop = 3, kEdge = 4, kBody = 5, kInner = 6 };

inline void Draw(Canvas& c, const Style& s, int kind) {
  const double R = s.Corner;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double px = x + 0.5, py = y + 0.5;
      const double far = 1e9;
      double dTop = far, dSide = far;
      bool sky = false;
      switch (kind) {
        case kTopEdge:
          if (px < R && py < R) {
            double ox = R - px, oy = R - py, d = R - std::hypot(ox, oy);
            if (d < 0) sky = true;
            else if (oy >= ox) dTop = d;
            else dSide = d;
          } else if (py <= px) {
            dTop = py;
          } else {
            dSide = px;
          }
          break;
        case kTop: dTop = py; break;
        case kEdge: dSide = px; break;
        case kInner: {
          double d = std::hypot(px, py);
          if (y > x) dTop = d;
          else dSide = d;
          break;
        }
        default: break;
      }
      Pixel p = Clear;
      if (sky) p = s.Sky(x, y);
      else if (dTop < far) p = s.Top(dTop, x, y);
      else if (dSide < far) p = s.Side(dSide, x, y);
      if (p == Clear) p = s.Body(x, y);
      c.Set(x, y, p);
    }
}

// Round features (stones, knots) at fixed places, repeating every 32 pixels vertically; keep
// their x within 3 … 28 so they never cross the tile's left and right borders.
struct Feature {
  double X, Y, Rx, Ry;
  int Kind;
};
// The feature covering (x, y) and the offset from its centre, wrapping vertically.
inline const Feature* FeatureAt(const std::vector<Feature>& fs, int x, int y, double* u = nullptr,
                                double* v = nullptr) {
  for (const Feature& f : fs)
    for (int wrap = -32; wrap <= 32; wrap += 32) {
      double a = (x + 0.5 - f.X) / f.Rx, b = (y + 0.5 - f.Y - wrap) / f.Ry;
      if (a * a + b * b <= 1.0) {
        if (u) *u = a;
        if (v) *v = b;
        return &f;
      }
    }
  return nullptr;
}

}  // namespace tiles

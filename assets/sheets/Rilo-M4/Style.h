// Stage 4, capsule fortress: riveted steel plates under a starry night, live wires below.
#pragma once

#include <cmath>

#include "Tiles.h"

namespace m4 {

using namespace tiles;

constexpr double kPi = 3.14159265358979;

// The night sky; the map mirrors it at random, which only moves the stars.
inline Pixel Sky(int x, int y) {
  x &= 31;
  y &= 31;
  static const int stars[][3] = {{4, 5, 2}, {19, 2, 0}, {27, 12, 1}, {11, 17, 0}, {23, 25, 2}, {7, 28, 1}};
  for (const auto& s : stars) {
    if (s[0] == x && s[1] == y) return s[2] == 2 ? Col(7, 7, 3) : s[2] == 1 ? Col(5, 5, 3) : Col(3, 3, 2);
    if (s[2] == 2 && std::abs(s[0] - x) + std::abs(s[1] - y) == 1) return Col(3, 3, 2);
  }
  return (y & 15) == 7 && Noise(x, y, 3) < 0.3 ? Col(0, 0, 2) : Col(0, 0, 1);
}

inline Pixel Top(double d, int x, int y) {
  (void)y;
  if (d < 1.2) return Col(0, 0, 0);
  if (d < 2.4) return Col(7, 7, 3);
  if (d < 4.0) return Col(5, 5, 3);
  if (d < 7.5) {
    int sx = x < 16 ? x : 31 - x;  // rivets symmetric about the middle
    if ((sx == 4 || sx == 12) && d >= 5 && d < 6.5) return Col(7, 7, 3);
    return Col(4, 4, 2);
  }
  if (d < 8.5) return Col(1, 1, 1);
  return Clear;
}

inline Pixel Side(double d, int x, int y) {
  (void)x;
  (void)y;
  if (d < 1.2) return Col(0, 0, 0);
  if (d < 2.4) return Col(5, 5, 3);
  if (d < 3.6) return Col(4, 4, 2);
  return Clear;
}

// Plates of 16 × 16 with bevels lit from above, rivets in their corners.
inline Pixel Body(int x, int y) {
  int px = x & 15, py = y & 15;
  if (px == 0 || px == 15) return Col(1, 1, 1);
  if (py == 15) return Col(1, 1, 1);
  if (py == 0) return Col(5, 5, 3);
  if (py == 14) return Col(2, 2, 1);
  if ((px == 2 || px == 13) && (py == 2 || py == 12)) return Col(6, 6, 3);
  if ((px == 2 || px == 13) && (py == 3 || py == 13)) return Col(1, 1, 1);
  return SymNoise(x, y, 4) < 0.06 ? Col(4, 4, 2) : Col(3, 3, 2);
}

inline const Style& Look() {
  static const Style s{Sky, Body, Top, Side, 5};
  return s;
}

}  // namespace m4

// Stage 3, bio jungle: mossy ground full of roots before a wall of dark leaves, thorns below.
#pragma once

#include <cmath>

#include "Tiles.h"

namespace m3 {

using namespace tiles;

constexpr double kPi = 3.14159265358979;

// Dark leaves filling the background, repeating every 32 pixels both ways.
inline Pixel Sky(int x, int y) {
  x &= 31;
  y &= 31;
  static const double leaves[][5] = {  // centre x, y, half length, half width, angle
      {6, 6, 7, 3, 0.6}, {22, 4, 6, 2.5, -0.5}, {15, 16, 8, 3, 2.2}, {28, 20, 6, 2.5, 0.9},
      {5, 25, 7, 3, -0.8}, {19, 29, 6, 2.5, 0.3}};
  for (const auto& l : leaves)
    for (int wx = -32; wx <= 32; wx += 32)
      for (int wy = -32; wy <= 32; wy += 32) {
        double dx = x + 0.5 - l[0] - wx, dy = y + 0.5 - l[1] - wy;
        double a = std::cos(l[4]) * dx + std::sin(l[4]) * dy, b = -std::sin(l[4]) * dx + std::cos(l[4]) * dy;
        double e = (a / l[2]) * (a / l[2]) + (b / l[3]) * (b / l[3]);
        if (e <= 1) {
          if (std::abs(b) < 0.5 && std::abs(a) < l[2] - 1) return Col(1, 0, 1);  // vein
          return b < 0 ? Col(3, 1, 1) : Col(2, 0, 1);
        }
      }
  return Noise(x, y, 2) < 0.1 ? Col(0, 0, 1) : Col(1, 0, 1);
}

inline double MossDepth(int x) {
  double t = 2 * kPi * (x + 0.5) / 32;
  return 8 + 2 * std::cos(4 * t) + 0.7 * std::cos(3 * t);
}

inline Pixel Top(double d, int x, int y) {
  if (d < 1.2) return Col(1, 0, 0);
  if (d < 2.4) return Col(7, 5, 0);
  double g = MossDepth(x);
  if (d < g - 3) return SymNoise(x, y, 8) < 0.15 ? Col(7, 5, 0) : Col(6, 3, 0);
  if (d < g - 1) return Col(4, 2, 0);
  if (d < g) return Col(2, 1, 0);
  return Clear;
}

inline Pixel Side(double d, int x, int y) {
  if (d < 1.2) return Col(1, 0, 0);
  if (d < 2.4) return Col(3, 3, 0);
  if (d < 4) return SymNoise(x, y, 3) < 0.4 ? Col(4, 2, 0) : Clear;
  return Clear;
}

// Roots: wavy strands across the tile, symmetric about its middle so they meet their
// neighbours (mirrored or not) at the same height.
inline double RootY(int x, int k) {
  double t = 2 * kPi * (x + 0.5) / 32;
  static const double base[] = {6, 17, 26};
  return base[k] + 2.5 * std::cos((k + 1) * t + k) * (k == 1 ? 1 : -1);
}

inline Pixel Body(int x, int y) {
  for (int k = 0; k < 3; ++k) {
    double d = y + 0.5 - RootY(x, k);
    if (std::abs(d) < 0.8) return Col(4, 5, 1);
    if (std::abs(d) < 1.8) return d < 0 ? Col(3, 4, 1) : Col(1, 2, 0);
  }
  double n = SymNoise(x, y, 1);
  if (n < 0.1) return Col(0, 1, 0);
  if (n > 0.92) return Col(2, 3, 1);
  return Col(1, 2, 1);
}

inline const Style& Look() {
  static const Style s{Sky, Body, Top, Side, 9};
  return s;
}

}  // namespace m3

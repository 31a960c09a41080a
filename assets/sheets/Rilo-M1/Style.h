// Stage 1, rainfall hill: grassy hills of brown earth under a grey-blue sky with rain.
#pragma once

#include <cmath>

#include "Tiles.h"

namespace m1 {

using namespace tiles;

constexpr double kPi = 3.14159265358979;

inline Pixel Sky(int x, int y) {
  x &= 31;
  y &= 31;
  // Rain: short streaks falling to the left, placed so that every 32 × 32 repeat looks alike.
  static const int drops[][2] = {{3, 2}, {14, 9}, {25, 4}, {8, 19}, {20, 23}, {29, 15}, {11, 28}};
  for (const auto& d : drops)
    for (int k = 0; k < 4; ++k)
      if (((d[0] - k / 2) & 31) == x && ((d[1] + k) & 31) == y) return k == 3 ? Col(5, 4, 3) : Col(6, 5, 3);
  return Col(4, 3, 2);
}

// The grass band's lower edge, scalloped; symmetric about the middle of the tile.
inline double GrassDepth(int x) {
  double t = 2 * kPi * (x + 0.5) / 32;
  return 7 + 1.4 * std::cos(3 * t) + 0.8 * std::cos(5 * t);
}

inline Pixel Top(double d, int x, int y) {
  if (d < 1.2) return Col(1, 0, 0);
  if (d < 2.4) return Col(7, 4, 1);
  double g = GrassDepth(x);
  if (d < g - 2) return SymNoise(x, y, 7) < 0.12 ? Col(7, 4, 1) : Col(6, 2, 0);
  if (d < g) return Col(4, 1, 0);
  if (d < g + 1) return Col(2, 2, 0);
  return Clear;
}

inline Pixel Side(double d, int x, int y) {
  if (d < 1.2) return Col(0, 1, 0);
  if (d < 2.4) return Col(3, 5, 0);
  if (d < 3.4) return SymNoise(x, y, 3) < 0.5 ? Col(3, 5, 0) : Clear;
  return Clear;
}

inline const std::vector<Feature>& Stones() {
  static const std::vector<Feature> f = {
      {9, 6, 3.5, 2.5, 0}, {22, 14, 4.5, 3, 0}, {7, 24, 2.5, 2, 0}, {20, 28, 2, 1.6, 0},
      {26, 22, 1.6, 1.4, 0}, {14, 20, 1.5, 1.2, 0}};
  return f;
}

inline Pixel Body(int x, int y) {
  double u = 0, v = 0;
  if (FeatureAt(Stones(), x, y, &u, &v)) {
    if (u * u + v * v > 0.62) return Col(2, 2, 0);  // stone rim
    if (u + v < -0.6) return Col(5, 5, 2);          // lit upper left
    if (u + v > 0.5) return Col(3, 3, 1);
    return Col(4, 4, 1);
  }
  double n = SymNoise(x, y, 1);
  if (n < 0.10) return Col(1, 3, 0);
  if (n > 0.93) return Col(3, 5, 1);
  // Faint strata every 8 rows.
  if ((y & 7) == 3 && SymNoise(x, y, 2) < 0.5) return Col(2, 3, 0);
  return Col(2, 4, 0);
}

inline const Style& Look() {
  static const Style s{Sky, Body, Top, Side, 8};
  return s;
}

}  // namespace m1

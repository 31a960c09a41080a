// Stage 2, volcano fireworks: dark basalt with glowing cracks under a smoky sky, lava below.
#pragma once

#include <cmath>

#include "Tiles.h"

namespace m2 {

using namespace tiles;

constexpr double kPi = 3.14159265358979;

// A smooth field repeating every 32 pixels both ways, about −2.6 … 2.6.
inline double Field(int x, int y, int salt) {
  // Both angles enter Field only in whole multiples, so adding 32 to x or y adds full turns and
  // the value repeats. A fractional multiplier would leave a seam.
  double u = 2 * kPi * x / 32, v = 2 * kPi * y / 32;
  return std::cos(u + 2 * v + salt) + std::cos(2 * u - v + 2 * salt) + 0.6 * std::cos(3 * u + v - salt);
}

inline Pixel Sky(int x, int y) {
  x &= 31;
  y &= 31;
  static const int embers[][3] = {{5, 4, 1}, {21, 11, 0}, {13, 22, 1}, {28, 27, 2}, {9, 15, 2}, {25, 1, 2}};
  for (const auto& e : embers)
    if (e[0] == x && e[1] == y) return e[2] == 0 ? Col(5, 7, 1) : e[2] == 1 ? Col(3, 7, 0) : Col(2, 5, 0);
  // Drifting smoke in soft clumps.
  double f = Field(x, y, 1);
  // Noise thins the smoke's edge: between 0.9 and 1.5 only some pixels are lightened, the rest
  // fall through to plain sky.
  if (f > 1.5) return Noise(x, y, 5) < 0.6 ? Col(1, 3, 1) : Col(1, 2, 1);
  if (f > 0.9 && Noise(x, y, 6) < 0.5) return Col(1, 2, 1);
  return Col(0, 2, 0);
}

inline double CrustDepth(int x) {
  // The half-pixel shift makes columns x and 31 - x equally deep. The depth stays within 3.9 and
  // 8.1, so it clears the bright bands that end at 3.6 in Top.
  double t = 2 * kPi * (x + 0.5) / 32;
  return 6 + 1.2 * std::cos(2 * t) + 0.9 * std::cos(7 * t);
}

inline Pixel Top(double d, int x, int y) {
  if (d < 1.2) return Col(0, 1, 0);
  if (d < 2.4) return Col(5, 7, 1);
  if (d < 3.6) return Col(3, 7, 0);
  double g = CrustDepth(x);
  if (d < g) return SymNoise(x, y, 4) < 0.15 ? Col(3, 7, 0) : Col(1, 5, 0);
  if (d < g + 1) return Col(0, 2, 0);
  return Clear;
}

inline Pixel Side(double d, int x, int y) {
  if (d < 1.2) return Col(0, 1, 0);
  if (d < 2.4) return Col(2, 5, 1);
  if (d < 3.4) return SymNoise(x, y, 3) < 0.5 ? Col(2, 4, 1) : Clear;
  return Clear;
}

inline const std::vector<Feature>& Chunks() {
  static const std::vector<Feature> f = {
      {10, 7, 5, 3.5, 0}, {22, 16, 5, 4, 0}, {8, 23, 4, 3.5, 0}, {21, 29, 4, 2.5, 0}, {15, 14, 2, 2, 0}};
  return f;
}

inline Pixel Body(int x, int y) {
  double u = 0, v = 0;
  if (const Feature* f = FeatureAt(Chunks(), x, y, &u, &v)) {
    (void)f;
    // The rim test comes first; otherwise the lit corner would paint over the rim's upper left.
    if (u * u + v * v > 0.65) return Col(0, 1, 0);
    if (u + v < -0.5) return Col(3, 4, 1);
    return Col(2, 3, 1);
  }
  // Glowing cracks between the chunks.
  double n = SymNoise(x, y, 9);
  int sx = x < 16 ? x : 31 - x;
  // Folding x mirrors the cracks about the middle: x = 20 gives sx = 11, and in row 1 the sum is
  // 13, a crack. The noise limit breaks the lines up.
  if ((sx + 2 * (y & 15)) % 13 == 0 && n < 0.55) return Col(2, 6, 0);
  if (n < 0.08) return Col(0, 1, 0);
  if (n > 0.94) return Col(2, 3, 0);
  return Col(1, 2, 0);
}

inline const Style& Look() {
  static const Style s{Sky, Body, Top, Side, 7};
  return s;
}

// Lava, molten and bubbling; repeats every 32 pixels both ways.
inline Pixel Lava(int x, int y, int phase) {
  // Phase moves only the coarse field, so the finer one stays put while the lava shifts; a phase
  // of 32 gives the same picture as 0.
  double f = Field(x, y + phase, 3) + 0.5 * Field(2 * x, 2 * y, 7);
  if (f > 1.9) return Col(7, 7, 2);
  if (f > 0.9) return Col(5, 7, 1);
  if (f > -0.6) return Col(3, 7, 0);
  if (f > -1.6) return Col(2, 6, 0);
  return Col(1, 4, 0);
}

}  // namespace m2

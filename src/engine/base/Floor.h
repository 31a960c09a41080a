// Floor division: the cell and wrap-around arithmetic of the renderer and the game.
#pragma once

#include <cstdint>

// Division rounding toward minus infinity, and the remainder in 0 ... b - 1 (b > 0).
constexpr int32_t FloorDiv(int32_t a, int32_t b) {
  return a >= 0 ? a / b : (a + 1) / b - 1;
}
constexpr int32_t FloorMod(int32_t a, int32_t b) {
  // In 64 bits: b * FloorDiv(a, b) can lie below the 32-bit range (a near its minimum).
  return static_cast<int32_t>(int64_t(a) - int64_t(b) * FloorDiv(a, b));
}

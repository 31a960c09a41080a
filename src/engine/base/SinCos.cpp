#include "engine/base/SinCos.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

struct TEntry {
  long double Angle;
  TSinCos Value;
};

constexpr int SlotBits = 10;

// One remembered angle per slot; a slot that held nothing holds a NaN, which equals no angle.
struct TTable {
  TEntry Slots[1 << SlotBits];
  TTable() {
    for (TEntry& e : Slots) e = {std::numeric_limits<long double>::quiet_NaN(), {0, 0}};
  }
};

// The slot of an angle, from the bits of its nearest double: angles that differ only beyond a
// double's precision share a slot and take turns in it.
inline uint32_t SlotOf(long double angle) {
  const double d = static_cast<double>(angle);
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return static_cast<uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits));
}

}  // namespace

TSinCos SinCos(long double angle) {
  static TTable table;
  TEntry& e = table.Slots[SlotOf(angle)];
  // Equal values of the same sign are the same angle (zero is the one value with two signs).
  if (e.Angle == angle && std::signbit(e.Angle) == std::signbit(angle)) return e.Value;
  e = {angle, {sinl(angle), cosl(angle)}};
  return e.Value;
}

/*
 * Expands the one list of globals into definitions and again into assignments, so start-up and
 * reset values cannot drift apart.
 */
#include "game/core/Globals.h"

// The definitions, each at its start value.
#define RILO_VISITED(type, name, start) type name = start;
#define RILO_UNVISITED(type, name, start) type name = start;
#include "game/core/Globals.inc"
#undef RILO_VISITED
#undef RILO_UNVISITED

void ResetGlobals() {
#define RILO_VISITED(type, name, start) name = start;
#define RILO_UNVISITED(type, name, start) name = start;
#include "game/core/Globals.inc"
#undef RILO_VISITED
#undef RILO_UNVISITED
}

int32_t Random(int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  // The product needs 64 bits; a seed of 0x80000000 with n = 10 gives 5.
  return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(n)) >> 32);
}

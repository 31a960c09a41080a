// The game-wide state: the fixed set of globals every unit reads and writes directly, and the
// shared helpers (the one random generator; floor division comes from engine/base/Floor.h).
#pragma once

#include <cstdint>

#include "engine/base/Floor.h"  // FloorDiv and FloorMod, shared with the renderer
#include "game/core/Patterns.h"  // each sheet's patterns by name and its count, made from the art

class TFormRilo;
class TSpritePaint;
class TMoves;
class TJiki;
class TProp;
class TMapFader;
class TRador;
class TAppear;

// Every global of the game-wide state, declared from the one list (Globals.inc, which says what
// each is and where it starts).
#define RILO_VISITED(type, name, start) extern type name;
#define RILO_UNVISITED(type, name, start) extern type name;
#include "game/core/Globals.inc"
#undef RILO_VISITED
#undef RILO_UNVISITED

// Puts every global of the list back to its start value, as before start-up. References are
// cleared, not freed: their owners free them.
void ResetGlobals();

// Calls `visit(name, value)` for every integer and flag global, in the order of the list. The
// references and the random seed are left out; the runner reports them itself.
template <class Visitor>
void VisitGlobals(Visitor&& visit) {
#define RILO_VISITED(type, name, start) visit(#name, name);
#define RILO_UNVISITED(type, name, start)
#include "game/core/Globals.inc"
#undef RILO_VISITED
#undef RILO_UNVISITED
}

// ---- Shared helpers

// The one random generator of the program: a 32-bit seed (RandSeed), seed := seed * 134775813
// + 1, and the answer is the high 32 bits of seed * n. n >= 1 gives 0 ... n - 1.
int32_t Random(int32_t n);

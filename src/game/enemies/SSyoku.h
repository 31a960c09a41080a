// Tentacle chains: ball-shaped segments that hang from a root, each at distance Len from its
// parent, and bend toward aim points one angle step per segment and step.
#pragma once

#include <cstdint>

#include "game/enemies/SEnemy.h"

class TSyoku : public TEnemy {
 public:
  // A segment at (X, Y) aiming at its own position; `Child` (or none) becomes its child and gets
  // it as its parent. GuardStop, Life 10000, OutKill false.
  TSyoku(int32_t X, int32_t Y, TSyoku* Child);

  int32_t Len = 16;
  int32_t AimX, AimY;
  TSyoku* Parent = nullptr;  // toward the root; none for the root
  TSyoku* Child = nullptr;   // toward the tip; none for the tip
  long double Angle = 0;     // direction from the parent to this segment (radians, clockwise)
  long double Turn = 0.1L;   // angle step per move
  bool Marked = false;       // counting down to its explosion
  bool ChainKill = false;    // the death of this segment kills its neighbours too

  void Move() override;
  // Unlinks it from both neighbours (killing them too with ChainKill), then the enemy death.
  void Die() override;

  // The segment n links toward the tip (n > 0) or -n toward the root (n < 0), stopping at the
  // end of the chain; n = 0 is this segment.
  TSyoku* SegmentAt(int32_t n);
  // Aims this segment at (x, y), and |depth| further segments toward the tip (depth > 0) or
  // toward the root (depth < 0).
  void SetTarget(int32_t x, int32_t y, int32_t depth);
  // Touchable := on for this segment and every segment toward the tip.
  void SetTouchable(bool on);
  // Reverses the chain from this segment toward the tip: the old tip becomes the root.
  void Reverse();
  // Starts the countdown to its explosion at `life` steps; the neighbours follow 20 steps later
  // per link, in both directions.
  void Mark(int32_t life);
  // Breaks the whole chain into seeds (TSeed), one per segment.
  void Burst();

  const char* ClassName() const override { return "TSyoku"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Makes a chain of `Count` segments at (X, Y), tip first, each appended to the actor list with
// Life 150, GuardPass (shots pass) and the given ChainKill. Answers the root, or none when
// Count <= 0.
TSyoku* CreateChain(int32_t X, int32_t Y, int32_t Count, bool ChainKill);

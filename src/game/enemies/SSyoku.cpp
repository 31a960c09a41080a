// Tentacle chains.
#include "game/enemies/SSyoku.h"

#include <utility>

#include "engine/base/SinCos.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"

// Child may be null for a tip. The link is set on both sides here, so a chain has to be built from
// the tip towards the root.
TSyoku::TSyoku(int32_t X, int32_t Y, TSyoku* Child) : TEnemy(X, Y, 0, 0, false) {
  AnimPat = PatB + B_Bead;
  AnimPhase = -1;
  SetPat(PatB + B_Bead, false);
  AimX = X;
  AimY = Y;
  this->Child = Child;
  Parent = nullptr;
  if (Child) Child->Parent = this;
  Angle = 0;
  Len = 16;
  Guard = GuardStop;
  Life = 10000;
  OutKill = false;
  Turn = 0.1L;
  Marked = false;
  ChainKill = false;
}

// Builds tip first and returns the last segment made, the root; a Count of 0 adds nothing and
// returns null. Children thus stand before their parents in the actor list.
TSyoku* CreateChain(int32_t X, int32_t Y, int32_t Count, bool ChainKill) {
  TSyoku* segment = nullptr;
  for (int32_t i = 0; i < Count; ++i) {
    segment = new TSyoku(X, Y, segment);
    segment->Turn = 0.1L;
    segment->Life = 150;
    segment->Guard = GuardPass;
    segment->ChainKill = ChainKill;
    Moves->Add(segment);
  }
  return segment;
}

void TSyoku::Move() {
  TEnemy::Move();
  // A marked segment loses one Life per step and is guarded again in each step, whatever its owner
  // set in between.
  if (Marked) {
    Guard = GuardStop;
    Life -= 1;
    if (Tick4 == 0) {
      const int32_t dy = Random(5) - 2;
      const int32_t dx = Random(5) - 2;
      Moves->Add(new TPon(X + dx, Y + dy));
      PlaySe(SeBom2);
    }
  }
  if (!Parent) return;  // the root is placed by its owner

  // Follow: hang at Len from the parent in direction Angle.
  const long double px = Parent->X, py = Parent->Y;
  // The position uses the angle from before this step's bend, so a bend shows in the next step.
  const TSinCos at = SinCos(Angle), plus = SinCos(Angle + Turn), minus = SinCos(Angle - Turn);
  X = static_cast<int32_t>(at.Cos * Len + px);
  Y = static_cast<int32_t>(at.Sin * Len + py);

  // Bend one Turn toward the aim point when that brings it nearer than it is now; equal
  // distances on both sides favour the positive turn.
  const auto sq = [](long double v) { return v * v; };
  // With the parent at (100, 100), Len 16, Angle 0 and the aim at (100, 200), d0 is 10256, dPlus
  // about 9937 and dMinus about 10576, so Angle grows to 0.1.
  const long double d0 = sq(static_cast<long double>(AimX) - X) + sq(static_cast<long double>(AimY) - Y);
  const long double dPlus = sq(AimX - (px + Len * plus.Cos)) + sq(AimY - (py + Len * plus.Sin));
  const long double dMinus = sq(AimX - (px + Len * minus.Cos)) + sq(AimY - (py + Len * minus.Sin));
  if (dPlus > dMinus) {
    if (d0 > dMinus) Angle -= Turn;
  } else {
    if (d0 > dPlus) Angle += Turn;
  }
}

// Each link is cut on the neighbour's side before its Die runs, so the recursion cannot come back
// here. Without ChainKill the neighbours live on, and the former child, now without a parent,
// stops following.
void TSyoku::Die() {
  if (Parent) {
    TSyoku* parent = Parent;
    parent->Child = nullptr;
    if (ChainKill) parent->Die();
    Parent = nullptr;
  }
  if (Child) {
    TSyoku* child = Child;
    child->Parent = nullptr;
    if (ChainKill) child->Die();
    Child = nullptr;
  }
  TEnemy::Die();
}

// Positive n walks towards the tip, negative towards the root; it stops at the chain's end, so the
// result is never null.
TSyoku* TSyoku::SegmentAt(int32_t n) {
  TSyoku* s = this;
  for (; n > 0 && s->Child; --n) s = s->Child;
  for (; n < 0 && s->Parent; ++n) s = s->Parent;
  return s;
}

// Depth counts the further segments: 2 aims this one, its child and its grandchild, -1 this one
// and its parent.
void TSyoku::SetTarget(int32_t x, int32_t y, int32_t depth) {
  TSyoku* s = this;
  while (s) {
    s->AimX = x;
    s->AimY = y;
    if (depth > 0) {
      s = s->Child;
      depth -= 1;
    } else if (depth < 0) {
      s = s->Parent;
      depth += 1;
    } else {
      s = nullptr;
    }
  }
}

void TSyoku::SetTouchable(bool on) {
  for (TSyoku* s = this; s; s = s->Child) s->Touchable = on;
}

// Call it on the root, since the walk only goes towards the tip; the old tip ends up as the root.
void TSyoku::Reverse() {
  TSyoku* s = this;
  while (s) {
    // Saved first, because after the swap Child holds the former parent.
    TSyoku* oldChild = s->Child;
    s->Angle = -s->Angle;
    std::swap(s->Parent, s->Child);
    s = oldChild;
  }
}

// Spreads both ways with 20 more Life per link: 40 here gives 60 beside it, then 80. Marked is set
// before the calls, which stops them from returning.
void TSyoku::Mark(int32_t life) {
  Life = life;
  Marked = true;
  // Guarded at once: an owner that made it vulnerable in this step cannot have it hurt in the
  // next one before its own step guards it.
  Guard = GuardStop;
  if (Parent && !Parent->Marked) Parent->Mark(life + 20);
  if (Child && !Child->Marked) Child->Mark(life + 20);
}

// Links are cut before the neighbours burst, so the final Die finds none and ChainKill cannot kill
// a segment before it drops its seed.
void TSyoku::Burst() {
  if (Dead) return;  // already gone (and unlinked): no seed
  if (Parent) {
    TSyoku* parent = Parent;
    parent->Child = nullptr;
    parent->Burst();
    Parent = nullptr;
  }
  if (Child) {
    TSyoku* child = Child;
    child->Parent = nullptr;
    child->Burst();
    Child = nullptr;
  }
  const int32_t vx = Random(5) - 2;
  const int32_t vy = -2 - Random(2);
  Moves->Add(new TSeed(X, Y, vx, vy));
  Die();
}

void TSyoku::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Len", Len);
  v.Int("AimX", AimX);
  v.Int("AimY", AimY);
  v.Ref("Parent", Parent);
  v.Ref("Child", Child);
  v.Real("Angle", Angle);
  v.Real("Turn", Turn);
  v.Bool("Marked", Marked);
  v.Bool("ChainKill", ChainKill);
}

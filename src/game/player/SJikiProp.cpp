// The hero's weapons: the ordinary shot and the propeller (held, spinning, thrown, returning).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/player/SJiki.h"

namespace {
// `distance` toward `to` from `from`, at most `cap` pixels (cap >= 0).
int32_t Toward(int32_t from, int32_t to, int32_t cap) {
  const int64_t d = static_cast<int64_t>(to) - from;
  const int64_t step = std::min<int64_t>(d < 0 ? -d : d, cap);
  return static_cast<int32_t>(d < 0 ? -step : step);
}
}  // namespace

// ---- Shot

TNTama::TNTama(int32_t X, int32_t Y, int32_t VX, int32_t VY)
    : TTama(X, Y, VX, VY, PatJ + J_Shot, false, true) {
  Damage = 8;
}

void TNTama::Move() {
  TTama::Move();
  if (HitX || HitY) Die();
  if (SX < -10 || SX > 540 || SY < -10 || SY > 390) Die();
}

// ---- Propeller

TProp::TProp(int32_t X, int32_t Y) : TTama(X, Y, 0, 0, PatJ + J_Propeller, false, false) {
  Recall();
  Life = 5000;
  Damage = 1;
  Lift = 0;
  Held = true;
  Spinning = true;
}

void TProp::SetSpin(bool On) {
  Spinning = On;
  SetPat(On ? PatJ + J_PropellerSpin : PatJ + J_Propeller, Mirror);
}

void TProp::Throw() {
  PlaySe(SePutProp);
  SetSpin(true);
  FindTarget();
  Held = false;
  HitMap = true;
}

void TProp::Recall() {
  if (ReturnCount > 0) return;
  if (Stage > 0) PlaySe(SeRet);
  Chain = 1;
  ReturnCount = 10;
  FindTarget();
  SetSpin(false);
  HitMap = false;
}

void TProp::Attach() {
  Held = true;
  SetSpin(false);
  HitMap = false;
}

void TProp::FindTarget() {
  Target = nullptr;
  int32_t best = 1000000;
  for (const auto& item : Moves->Items) {
    if (!item->Unguarded()) continue;
    const int32_t d = Distance(X, Y, *item);
    if (d < best) {
      best = d;
      Target = item;
    }
  }
}

void TProp::Move() {
  TTama::Move();
  // The lift ramp grows by at least 1 per step, so that a power far below 0 cannot drive it
  // down and send a later flight plunging.
  if (Lift < 8) Lift += std::max(1, 1 + Jiki->Power / 600);
  Life = 5000;
  if (Spinning && Tick2 == 0) Mirror = !Mirror;

  // Thrown into the map: slip out sideways, or come back.
  if (!Held && Stuck) {
    if (!HitMapAt(X + 16, Y))
      X += 16;
    else if (!HitMapAt(X - 16, Y))
      X -= 16;
    else
      Recall();
  }

  if (ReturnCount > 0) {
    // A quarter of the remaining distance per step, then onto the hero's head.
    X = static_cast<int32_t>((3 * static_cast<int64_t>(X) + Jiki->X) / 4);
    Y = static_cast<int32_t>((3 * static_cast<int64_t>(Y) + Jiki->Y) / 4);
    ReturnCount -= 1;
    if (ReturnCount == 0) Attach();
  } else if (Spinning && !Held) {
    if (!Target) FindTarget();
    if (!Target) {
      Recall();
    } else {
      // Homing speed 5 ... 9 by power; never below 1, so a drained hero's propeller still
      // closes in rather than stalling or flying away.
      const int32_t speed = std::max(1, Jiki->Power / 500 + 5);
      VX = Toward(X, Target->X, speed);
      VY = HitX ? -speed : Toward(Y, Target->Y, speed);
    }
  } else if (Held) {
    VX = 0;
    VY = 0;
    X = Jiki->X + 5;
    if (Jiki->Mirror) X = Jiki->X - 7;
    if (Jiki->TurnCount > 0) X = Jiki->X;
    Y = Jiki->Y - 20;
  }
}

void TProp::VisitFields(TFieldVisitor& v) const {
  TTama::VisitFields(v);
  v.Bool("Held", Held);
  v.Bool("Spinning", Spinning);
  v.Int("ReturnCount", ReturnCount);
  v.Int("Lift", Lift);
  v.Ref("Target", Target);
  v.Int("Chain", Chain);
}

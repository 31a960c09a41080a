// The stage 2 boss: the carrier with its two vines, the walking volcano with its two arms, and
// its fire balls.
#include <cmath>
#include <cstdlib>

#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/enemies/SSyoku.h"
#include "game/player/SJiki.h"

namespace {

void StillPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, a.Mirror);
}

int32_t Trunc(long double v) { return static_cast<int32_t>(v); }

// Vines and arms have eight segments; an arm whose tip is shot below this crumbles.
constexpr int32_t VineSegments = 8;
constexpr int32_t TipLimit = 30;

}  // namespace

// ---- TBoss2

TBoss2::TBoss2() : TBoss(TBossEntry{}) {
  Touchable = false;
  Guard = GuardPass;
  StartX = X;
  Vine1 = CreateChain(X, Y, VineSegments, false);
  if (Vine1) Vine1->SetTouchable(false);
  Vine2 = CreateChain(X, Y, VineSegments, false);
  if (Vine2) Vine2->SetTouchable(false);
  Volcano = nullptr;
  Wave = 0;
}

void TBoss2::Move() {
  TBoss::Move();
  Wave += 0.05L;
  if (Vine1 && Vine2) {
    Vine1->X = X - 40;
    Vine1->Y = Y + 20;
    Vine2->X = X + 40;
    Vine2->Y = Y + 20;
    if (VX >= 0 || X > StartX + 300) {
      // Waving, with the volcano (if made) held under the carrier.
      if (Volcano) Volcano->X = X;
      Vine1->SetTarget(Trunc(60 * sinl(2.3L * Wave + 0.1L) + X - 100),
                       Trunc(60 * sinl(1.7L * Wave) + Y + 30), 100);
      Vine2->SetTarget(Trunc(60 * sinl(2.3L * Wave + 1.1L) + X + 100),
                       Trunc(60 * cosl(1.7L * Wave + 1) + Y + 30), 100);
    } else if (Volcano) {
      // Reaching down to the volcano's shoulders.
      Vine1->SetTarget(Volcano->X - 30, Volcano->Y + 40, 100);
      Vine2->SetTarget(Volcano->X + 30, Volcano->Y + 40, 100);
    }
  }
  if (Y < 0 && !Dead) Die();  // flown off above the world
  if (VX < 0 && X < StartX + 200 && Volcano && Vine1 && Vine2) {
    // The hand-over: each vine's tip becomes the root of one of the volcano's arms.
    Volcano->Arm1 = Vine1->SegmentAt(1234);
    Volcano->Arm2 = Vine2->SegmentAt(1234);
    Volcano->Touchable = true;
    Vine1->SetTouchable(true);
    Vine1->Reverse();
    Vine2->SetTouchable(true);
    Vine2->Reverse();
    Vine1 = nullptr;
    Vine2 = nullptr;
    VX = 0;
    VY = -4;
    Volcano->Active = true;
    ScrollVX = 1;
    Volcano->VX = -3;
    Volcano->VY = 0;
    StageTime = -1800;
  }
  if (X > StartX + 800 && !Dead) {
    X = StartX + 799;
    Volcano = new TBVolcano(X);
    Moves->Add(Volcano);
    VX = -1;
    Y = 100;
    PlayMusic("boss.vbm");
    StartMusic();
  }
}

void TBoss2::VisitFields(TFieldVisitor& v) const {
  TBoss::VisitFields(v);
  v.Int("StartX", StartX);
  v.Ref("Vine1", Vine1);
  v.Ref("Vine2", Vine2);
  v.Real("Wave", Wave);
  v.Ref("Volcano", Volcano);
}

// ---- TBVolcano

TBVolcano::TBVolcano(int32_t X) : TBoss(X, 220, -1, 0, false) {
  StillPattern(*this, PatCB + CB_WalkingVolcano);
  Guard = GuardStop;
  ScoreValue = 0;
  Active = false;
  ArmPhase = 2.0L;
  ArmSpeed = -0.05L;
  ArmLost = false;
  Touchable = false;
}

void TBVolcano::Move() {
  TBoss::Move();
  if (!Active) return;
  StayInView();
  ArmPhase += ArmSpeed;
  if (ArmPhase < 0) ArmSpeed = 0.025L;
  if (ArmPhase > 1) ArmSpeed = -0.025L;
  if (!Arm1 || !Arm2) ArmLost = true;
  if (!Arm1 && !Arm2 && Life > 99) Life = 99;  // the dying sequence starts in the next step
  ArmStep(Arm1, true);
  ArmStep(Arm2, false);
}

void TBVolcano::ArmStep(TSyoku*& arm, bool left) {
  if (!arm) return;
  // The right arm runs the rhythm mirrored: it throws on the way down, the left on the way up.
  const long double p = left ? ArmPhase : 1 - ArmPhase;
  const int32_t s = left ? -1 : 1;
  arm->X = X + 40 * s;
  arm->Y = Y + 10;
  const bool throwing = left ? (0.4L < p && p <= 0.45L && ArmSpeed > 0)
                             : (0.5L < p && p <= 0.55L && ArmSpeed < 0);
  if (throwing) {
    const int32_t vy = -5 - Random(5);
    Moves->Add(new TVFire(X, Y - 20, VX + 3 * s, vy));
  }
  // Folded in, reaching out low, or thrown high and wide: the root and five segments after it
  // aim at A, the segments from the fifth to the tip at B.
  int32_t ax, ay, bx, by;
  if (p < (left ? 0.2L : 0.3L)) {
    ax = X + 40 * s;
    ay = Y - (left ? 20 : 40);
    bx = X;
    by = Y;
  } else if (p <= 0.7L) {
    ax = X + 100 * s;
    ay = Y - 10;
    bx = X + 40 * s;
    by = Y - (left ? 60 : 100);
  } else {
    ax = X + 70 * s;
    ay = Y - 15;
    bx = X + 170 * s;
    by = Y - 100;
  }
  arm->SetTarget(ax, ay, 5);
  arm->SegmentAt(4)->SetTarget(bx, by, 100);
  // Only the tip can be hurt; shot low it starts the arm's explosion wave and the arm is lost.
  TSyoku* tip = arm->SegmentAt(1234);
  tip->Guard = GuardNone;
  if (tip->Life < TipLimit) {
    tip->Mark(TipLimit);
    arm = nullptr;
  }
}

void TBVolcano::Die() {
  if (Dead) return;
  TBoss::Die();
  for (const auto& item : Moves->Items)
    if (auto* carrier = dynamic_cast<TBoss2*>(item))
      if (carrier->Volcano == this) carrier->Volcano = nullptr;
  PayOut(3);
}

void TBVolcano::VisitFields(TFieldVisitor& v) const {
  TBoss::VisitFields(v);
  v.Ref("Arm1", Arm1);
  v.Ref("Arm2", Arm2);
  v.Bool("Active", Active);
  v.Real("ArmPhase", ArmPhase);
  v.Real("ArmSpeed", ArmSpeed);
}

// ---- TVFire

TVFire::TVFire(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, true) {
  AnimPat = PatCB + CB_FireBall;
  AnimPhase = 0;
  SetPat(PatCB + CB_FireBall, Mirror);
  Landed = false;
}

void TVFire::Move() {
  TZEnemy::Move();
  Landed = false;
  if (HitY) {
    Landed = true;
    VX = 0;
  }
  if (Tick2 == 0 && VY < 10) VY += 1;
  if (Landed && std::abs(X - Jiki->X) < 120 && ArmLost) VY = -7;
}

void TVFire::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Bool("Landed", Landed);
}

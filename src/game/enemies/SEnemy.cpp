// The enemy base and the enemy bullet.
#include "game/enemies/SEnemy.h"

#include <cstdlib>
#include <limits>

#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/player/SJiki.h"

namespace {

// The waiting time after which enemies with RandomShot may fire aimed bullets.
constexpr int32_t RandomShotWait = 3600;

}  // namespace

// ---- TEnemy

TEnemy::TEnemy(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap)
    : TMove(X, Y, VX, VY, 0, false, HitMap) {
  AnimPhase = 0;
  Life = 1;
  Damage = 3;
}

void TEnemy::Move() {
  TMove::Move();
  // Random aimed fire, only from a live enemy and only after a long wait in the stage: the odds
  // per step grow from about 1 in 18 at StageTime 3601 toward certainty.
  if (RandomShot && !Dead && StageTime > RandomShotWait) {
    const int32_t range = StageTime > std::numeric_limits<int32_t>::max() - 30000
                              ? std::numeric_limits<int32_t>::max()
                              : StageTime + 30000;
    if (Random(range) > 31700) Moves->Add(new TETama(X, Y, 0, 0, 0, 0));
  }
  KilledBy = HitByNone;
  if (Guard != GuardPass) CheckShot();  // most parts of the mid-bosses take no shots
  CheckJiki();
  if (Stuck) {
    // Pushed into the map: lifted out, or gone when already at the top.
    if (Y < 10) {
      if (!Dead) Die();
    } else {
      Y -= 10;
    }
  }
  // Leaving the screen area scores nothing unless a hit came in this very step.
  if (OutKill && !Dead && (SX < -80 || SX > 600 || SY < -50 || SY > 420)) Die();
  if (AutoTurn) {
    if (VX > 0) Mirror = true;
    if (VX < 0) Mirror = false;
  }
}

void TEnemy::Die() {
  if (Dead) return;
  TMove::Die();
  int64_t points = 0;
  if (KilledBy == HitByShot) {
    points = ScoreValue / 2;
  } else if (KilledBy == HitByProp && Prop) {
    points = static_cast<int64_t>(Prop->Chain) * ScoreValue;
    if (Prop->Chain < std::numeric_limits<int32_t>::max()) Prop->Chain += 1;
  }
  if (points > 0) {
    if (points > std::numeric_limits<int32_t>::max()) points = std::numeric_limits<int32_t>::max();
    Moves->Add(new TScore(X, Y, static_cast<int32_t>(points)));
    PlaySe(SeFpon1);
  }
}

void TEnemy::CheckShot() {
  if (Guard == GuardPass) return;
  // The hero's weapons in list order (the actor list keeps them apart, so a busy field does not
  // test every actor against every enemy).
  for (TTama* a : Moves->Shots) {
    if (a->Dead || !Touches(X, Y, *a)) continue;
    const auto* prop = dynamic_cast<TProp*>(a);
    if (prop) {
      // The propeller bites only when thrown and spinning, on every second step.
      if (!prop->Spinning || prop->Held || Tick2 == 1) continue;
      KilledBy = HitByProp;
    } else {
      KilledBy = HitByShot;
    }
    a->Life -= Damage;
    if (Guard == GuardNone) Life -= a->Damage;
    if (Life > 0 && Guard == GuardNone) {
      if (!BossMode)
        PlaySe(SeFtaki);
      else if (Tick4 == 0 || !prop)
        PlaySe(SeBossTaki);
    }
    if (BossMode && Guard == GuardStop) PlaySe(SeFtaki);
    if (Guard == GuardNone) Moves->Add(new TPon(a->X, a->Y));
  }
}

void TEnemy::CheckJiki() {
  if (Touchable && Jiki && Touches(X, Y, *Jiki)) Jiki->LoseLife();
}

void TEnemy::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("ScoreValue", ScoreValue);
  v.Int("KilledBy", KilledBy);
  v.Bool("OutKill", OutKill);
  v.Bool("Touchable", Touchable);
  v.Bool("RandomShot", RandomShot);
  v.Bool("AutoTurn", AutoTurn);
  v.Int("Guard", Guard);
}

// ---- TZEnemy

TZEnemy::TZEnemy(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap)
    : TEnemy(X, Y, VX, VY, HitMap) {
  OutKill = true;
  RandomShot = true;
}

// ---- TETama

TETama::TETama(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t AccelX, int32_t AccelY)
    : TEnemy(X, Y, VX, VY, true), AccelX(AccelX), AccelY(AccelY) {
  ToBack();
  if (VX == 0 && VY == 0 && AccelX == 0 && AccelY == 0 && Jiki) {
    // Aimed at a point up to 10 pixels around the hero, at about 7 pixels per step.
    const int32_t r1 = Random(20);
    const int32_t r2 = Random(20);
    const int64_t tx = static_cast<int64_t>(Jiki->X) + r1 - 10;
    const int64_t ty = static_cast<int64_t>(Jiki->Y) + r2 - 10;
    const int64_t d = std::llabs(X - tx) + std::llabs(Y - ty);
    if (d == 0) {
      // Aimed at its own position: straight down.
      this->VX = 0;
      this->VY = 7;
    } else {
      this->VX = static_cast<int32_t>((tx - X) * 7 / d);
      this->VY = static_cast<int32_t>((ty - Y) * 7 / d);
    }
  }
  OutKill = true;
  AnimPhase = -1;
  SetPat(PatE + E_Bullet, false);
  Guard = GuardPass;
}

void TETama::Move() {
  TEnemy::Move();
  if (HitX || HitY) Die();
  if (Tick4 == 0) {
    VX += AccelX;
    VY += AccelY;
  }
}

void TETama::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("AccelX", AccelX);
  v.Int("AccelY", AccelY);
}

// The common enemies the stage scripts and the title send in.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/SinCos.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"

namespace {

// Walkers do not collide with the map; they follow the ground by testing it: out of solid map
// at 10 per step, standing on ground found within 10 below, falling at 10 otherwise. Answers
// true when it lands from a fall.
bool FollowGround(TEnemy& e) {
  if (e.HitMapAt(e.X, e.Y)) {
    e.VY = -10;
    return false;
  }
  if (e.HitMapAt(e.X, e.Y + 10)) {
    const bool fell = e.VY > 0;
    e.VY = 0;
    return fell;
  }
  e.VY = 10;
  return false;
}

// Fixes a still pattern (no two-frame animation).
void StillPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, a.Mirror);
}

// Starts the two-frame animation from `pat`.
void Animated(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = 0;
  a.SetPat(pat, a.Mirror);
}

// The volcano fire of the stage 2 mid-bosses, recognised by its class name so that this unit
// does not depend on the mid-boss unit.
bool IsFire(const TMove& a) { return std::strcmp(a.ClassName(), "TFire") == 0; }

}  // namespace

// ---- TZButter

TZButter::TZButter(int32_t X, int32_t Y, int32_t VX) : TZEnemy(X, Y, VX, -3, true) {
  Animated(*this, PatE + E_ButterflyOpen);
  ScoreValue = 100;
}

void TZButter::Move() {
  TZEnemy::Move();
  if (HitX || HitY) VY = -4;
  if (Tick4 == 0) VY += 1;
  if (VY > 3) VY = -3;
}

// ---- TFBird

TFBird::TFBird(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, false) {
  BaseY = Y;
  WavePhase = 0;
  Animated(*this, PatE + E_BirdUp);
  ScoreValue = 150;
}

void TFBird::Move() {
  TZEnemy::Move();
  Y = static_cast<int32_t>(BaseY + 50 * SinCos(WavePhase).Sin);
  WavePhase += 0.1L;
}

void TFBird::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("BaseY", BaseY);
  v.Real("WavePhase", WavePhase);
}

// ---- TPengi

TPengi::TPengi(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, false) {
  Animated(*this, PatE + E_PenguinStep);
  AnimWait = 3;
  WalkVX = VX;
  StopCount = 0;
  ScoreValue = 100;
}

void TPengi::Move() {
  if (Stage == 0) {
    // A title visitor keeps its height and stops now and then.
    VY = 0;
    if (Random(100) == 0) StopCount = 50;
  }
  TZEnemy::Move();
  if (FollowGround(*this)) StopCount = 50;
  if (StopCount > 0) {
    AnimPhase = -1;
    SetPat(PatE + E_PenguinStanding, Mirror);
    VX = 0;
    StopCount -= 1;
    if (StopCount == 0) {
      Animated(*this, AnimPat);
      VX = WalkVX;
    }
  }
}

void TPengi::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("WalkVX", WalkVX);
  v.Int("StopCount", StopCount);
}

// ---- TMonkey

TMonkey::TMonkey(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, false) {
  Animated(*this, PatE + E_MonkeyStep);
  AnimWait = 3;
  Bounces = 0;
  ScoreValue = 200;
}

void TMonkey::Move() {
  if (Stage == 0) VY = 0;
  TZEnemy::Move();
  if (!Burning) {
    for (const TMove* actor : Moves->Items) {
      const TMove& a = *actor;
      if (IsFire(a) && Touches(X, Y, a)) {
        Burning = true;
        ScoreValue = 300;
        PlaySe(SeRoll);
        break;
      }
    }
  }
  if (!Burning) {
    FollowGround(*this);
    return;
  }
  // Burning: smoke, gravity, bounces off the ground, tumbling.
  if (Random(4) == 0) Moves->Add(new TPon(X, Y));
  if (Tick2 == 0) VY += 1;
  if (HitMapAt(X, Y)) {
    VY = -12;
    AnimPhase = -1;
    PlaySe(SeRoll);
    Bounces += 1;
    if (Bounces >= 4) Moves->Add(new TScore(X, Y, 100));
  }
  if (Tick3 == 0) SpinFrame = (SpinFrame + 1) % 4;
  static constexpr int32_t SpinPat[4] = {E_MonkeyTumbleUp, E_MonkeyTumbleDown, E_MonkeyTumbleUp,
                                         E_MonkeyTumbleDown};
  SetPat(PatE + SpinPat[SpinFrame], SpinFrame >= 2);
}

void TMonkey::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Bool("Burning", Burning);
  v.Int("Bounces", Bounces);
  v.Int("SpinFrame", SpinFrame);
}

// ---- TSquid

TSquid::TSquid(int32_t X, int32_t Y, int32_t VX, int32_t) : TZEnemy(X, Y, VX, 8, true) {
  StillPattern(*this, PatE + E_SquidClosed);
  Timer = 0;
  ScoreValue = 200;
}

void TSquid::Move() {
  TZEnemy::Move();
  // A 161-step cycle: opens at 131, sounds at 140, spouts four bullets at 148 ... 160.
  Timer += 1;
  if (Timer == 140) PlaySe(SeDokyu);
  SetPat(Timer > 130 ? PatE + E_SquidOpen : PatE + E_SquidClosed, Mirror);
  if (Timer > 147 && Timer % 4 == 0) Moves->Add(new TETama(X, Y, Random(3) - 1, -5, 0, 1));
  if (Timer > 160) Timer = 0;
}

void TSquid::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TTuru

TTuru::TTuru(int32_t X, int32_t Y) : TEnemy(X, Y, 0, 4, false) {
  StillPattern(*this, PatE + E_Vine);
  Timer = 0;
  OutKill = false;
  ScoreValue = 100;
  Guard = GuardPass;
}

void TTuru::Move() {
  TEnemy::Move();
  Timer += 1;
  if (Timer > 90) VY = 0;
  if (Timer > 250) VY = -6;
  if (Timer > 350) Die();
}

void TTuru::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TLTuru

TLTuru::TLTuru(int32_t X, int32_t Y) : TEnemy(X, Y, 0, 6, false) {
  StillPattern(*this, PatE + E_Vine);
  Timer = 0;
  OutKill = false;
  ScoreValue = 100;
  Guard = GuardPass;
}

void TLTuru::Move() {
  TEnemy::Move();
  Timer += 1;
  if (Timer > 5) VY = -2;
  if (Timer > 10) VY = 0;
  if (Timer > 45) VY = -2;
  if (Timer > 52) VY = 12;
  if (Timer == 52) PlaySe(SeKanLaser);
  if (Y > 400) Die();
}

void TLTuru::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TInsec

TInsec::TInsec(int32_t X, int32_t Y) : TEnemy(X, Y, 0, 3, false) {
  StillPattern(*this, PatE + E_WaspHanging);
  Timer = 0;
  OutKill = false;
  ScoreValue = 100;
  Guard = GuardStop;
}

void TInsec::Move() {
  TEnemy::Move();
  Timer += 1;
  if (Timer < 150) {
    SetPat(PatE + E_WaspHanging, Mirror);
    if (Tick2 == 0) Mirror = !Mirror;
  }
  if (Timer == 100) ToFront();
  if (Timer == 150) {
    // Flies off toward the hero's side; from now on it can be shot.
    VY = 0;
    VX = Jiki->X > X ? 5 : -5;
    Animated(*this, PatE + E_WaspUp);
    OutKill = true;
    Guard = GuardNone;
  }
}

void TInsec::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TInsec2

TInsec2::TInsec2(int32_t X, int32_t Y) : TEnemy(X, Y, X <= Jiki->X ? 2 : -2, 0, true) {
  Animated(*this, PatE + E_WaspUp);
  Timer = 0;
  ScoreValue = 100;
}

void TInsec2::Move() {
  TEnemy::Move();
  if (Tick2 == 0) VY += 1;
  if (HitY) {
    Timer += 1;
    VY = Timer % 4 == 0 ? -10 : -5;
  }
}

void TInsec2::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TCell

TCell::TCell(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, true) {
  Animated(*this, PatE + E_Cell);
  Timer = 50;
  ScoreValue = 50;
}

void TCell::Move() {
  TZEnemy::Move();
  if (HitY) VY = -VY;
  if (HitX) VX = -VX;
  if (EnemyCount > 100 && Random(100) == 0) {
    // Too many enemies about: it dies off, without score.
    KilledBy = HitByNone;
    Die();
  }
  Timer -= 1;
  if (Timer == 10) {
    VX = 0;
    VY = 0;
  }
  if (Timer >= -99 && Timer <= 0) {
    Timer = 60 + Random(40);
    VX = Random(2) == 0 ? 1 : -1;
    VY = Random(2) == 0 ? 2 : -2;
  }
}

void TCell::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TSeed

TSeed::TSeed(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TEnemy(X, Y, VX, VY, true) {
  StillPattern(*this, PatB + B_Bead);
  ScoreValue = 100;
  Guard = GuardPass;
}

void TSeed::Move() {
  TEnemy::Move();
  if (Tick3 == 0) VY += 1;
  if ((HitX || HitY) && !Dead) {
    Moves->Add(new TMFlower(X, Y));
    Die();
  }
}

// ---- TMFlower

TMFlower::TMFlower(int32_t X, int32_t Y) : TZEnemy(X, Y, 0, 0, false) {
  StillPattern(*this, PatCB + CB_SmallFlower);
  Timer = 0;
  ScoreValue = 20;
  Guard = GuardPass;
  PlaySe(SeToad);
}

void TMFlower::Move() {
  TZEnemy::Move();
  if (HitX || HitY) VX = 0;
  Timer += 1;
  if (Timer < 30) {
    // A bud that blinks where the seed landed.
    SetPat(Timer % 10 < 5 ? PatCB + CB_SmallFlowerBud : PatCB + CB_SmallFlower, Mirror);
    return;
  }
  if (!HitMap) {
    // Once: it rises out of the ground, lands on it and can be shot from now on.
    Y -= 20;
    HitMap = true;
    Guard = GuardNone;
  }
  if (Timer < 70) Timer += Random(2);
  if (Timer == 100) {
    VY = -10;
    VX = Random(5) - 2;
    SetPat(PatCB + CB_SmallFlowerHop, Mirror);
    PlaySe(SePutProp);
  }
  if (Tick3 == 0) VY += 1;
  if (Timer > 200) {
    SetPat(PatCB + CB_SmallFlower, Mirror);
    Timer = 50;
  }
}

void TMFlower::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("Timer", Timer);
}

// ---- TFighter

TFighter::TFighter(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, false) {
  StillPattern(*this, PatE + E_FighterLevel);
  TargetY = Y + 30;
  ScoreValue = 100;
}

void TFighter::Move() {
  TZEnemy::Move();
  // Pulled toward TargetY every fourth step: it bobs about it.
  if (Tick4 == 0) {
    if (Y < TargetY) VY += 1;
    if (Y > TargetY) VY -= 1;
  }
  SetPat(VY > 1    ? PatE + E_FighterSinking
         : VY < -1 ? PatE + E_FighterClimbing
                   : PatE + E_FighterLevel,
         Mirror);
}

void TFighter::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("TargetY", TargetY);
}

// ---- TCar

TCar::TCar(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TZEnemy(X, Y, VX, VY, false) {
  StillPattern(*this, PatE + E_Tank);
  AnimWait = 3;
  StopCount = 0;
  ScoreValue = 100;
}

void TCar::Move() {
  if (Stage == 0) {
    VY = 0;
    if (Random(100) == 0) StopCount = 50;
  }
  TZEnemy::Move();
  if (FollowGround(*this)) StopCount = 50;
  // The hero near one of its 45-degree diagonals: it stops to fire.
  if (StopCount == 0 && std::abs(std::abs(Jiki->X - X) - std::abs(Jiki->Y - Y)) < 32) StopCount = 50;
  if (StopCount > 0) {
    const bool heroRight = Jiki->X > X;
    Mirror = heroRight;
    VX = 0;
    StopCount -= 1;
    if (StopCount == 20)
      Moves->Add(new TETama(heroRight ? X - 8 : X + 8, Y - 8, heroRight ? 3 : -3, -3, 0, 0));
    if (StopCount == 0) VX = heroRight ? 2 : -2;
  }
}

void TCar::VisitFields(TFieldVisitor& v) const {
  TZEnemy::VisitFields(v);
  v.Int("StopCount", StopCount);
}

// ---- TDosei

TDosei::TDosei(int32_t X, int32_t Y) : TZEnemy(X, Y, 0, 0, true) {
  StillPattern(*this, PatE + E_RingedClosed);
  AutoTurn = false;
  ScoreValue = 200;
  Guard = GuardPass;
}

void TDosei::Move() {
  TZEnemy::Move();
  if (Guard == GuardNone) {
    // Open: chases the hero, twice as fast on an axis where it is more than 40 away.
    const int32_t dx = Jiki->X - X, dy = Jiki->Y - Y;
    VX = (dx < 0 ? -1 : 1) * (std::abs(dx) > 40 ? 2 : 1);
    VY = (dy < 0 ? -1 : 1) * (std::abs(dy) > 40 ? 2 : 1);
    if (Tick4 == 0) Mirror = !Mirror;
  }
  if (std::abs(Jiki->Y - Y) < 50) {
    SetPat(PatE + E_RingedClosed, Mirror);
    Guard = GuardStop;
    VX = 0;
    VY = 0;
  } else {
    SetPat(PatE + E_RingedOpen, Mirror);
    Guard = GuardNone;
  }
}

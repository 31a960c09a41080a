// The enemy base, the enemy bullet and the common enemies.
//
// Every hostile actor is a TEnemy: its step tests it against the hero's shots and thrown
// propeller (CheckShot), against the hero (CheckJiki), lifts it out of the map, removes it when
// it leaves the screen area and turns it to face its horizontal speed. Die scores it by what hit
// it in its last step. Subclasses override Move and call TEnemy::Move first.
#pragma once

#include <cstdint>

#include "game/actors/SMove.h"

// How an enemy takes the hero's shots and thrown propeller (its Guard; the dump shows the number).
enum TGuard : int32_t {
  GuardNone = 0,  // hit normally: it loses their Damage, and only it can be the propeller's target
  GuardPass = 1,  // they pass through it untested
  GuardStop = 2,  // they are stopped, but it takes no damage
};

// What hit an enemy in its last step, which decides what its death pays (its KilledBy; the dump
// shows the number).
enum THitBy : int32_t { HitByNone = 0, HitByShot = 1, HitByProp = 2 };

class TEnemy : public TMove {
 public:
  // At (X, Y) with the given speed and map collision; pattern 0, not mirrored, two-frame
  // animation on from AnimPat (subclasses set AnimPat or fix a pattern), Life 1, Damage 3.
  TEnemy(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap);

  int32_t ScoreValue = 100;  // points for destroying it
  THitBy KilledBy = HitByNone;  // what hit it in its last step
  bool OutKill = true;       // dies when its screen position leaves the play area
  bool Touchable = true;     // touching it costs the hero a life
  bool RandomShot = false;   // fires aimed bullets at random once StageTime passes 3600
  bool AutoTurn = true;      // faces the direction of its horizontal speed
  TGuard Guard = GuardNone;

  void Move() override;
  // Marks it dead and pays its points: half ScoreValue for a shot, Prop->Chain times ScoreValue
  // for the propeller (the chain then grows), nothing otherwise. An enemy dies only once: a
  // second call (a dead enemy leaving the screen in the same step) pays nothing more.
  void Die() override;
  // Tests it against every shot and the propeller: both lose the other's Damage (the enemy only
  // when Guard is GuardNone), a hit sound, a spark.
  void CheckShot();
  // Costs the hero a life when Touchable and touching it.
  void CheckJiki();

  uint8_t Kinds() const override { return Enemy; }
  bool Unguarded() const override { return Guard == GuardNone; }
  void SceneScheduled() override { ScoreValue = 2000; }
  const char* ClassName() const override { return "TEnemy"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// An enemy that leaves with the screen and fires at random (most common enemies).
class TZEnemy : public TEnemy {
 public:
  TZEnemy(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap);
  const char* ClassName() const override { return "TZEnemy"; }
};

// The enemy bullet. With all four speeds 0 it is aimed at the hero at about 7 pixels per step
// (straight down at 7 when the aim point is its own position); otherwise it starts with the
// given speed and adds the acceleration on every fourth step. It cannot be shot (GuardPass), dies
// at the first wall and leaves with the screen.
class TETama : public TEnemy {
 public:
  TETama(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t AccelX, int32_t AccelY);

  int32_t AccelX, AccelY;

  void Move() override;
  const char* ClassName() const override { return "TETama"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// ---- The common enemies. Speeds from the stage scripts are multiples of the spawn side.

// Butterfly: flutters up and down on its way.
class TZButter : public TZEnemy {
 public:
  TZButter(int32_t X, int32_t Y, int32_t VX);
  void Move() override;
  const char* ClassName() const override { return "TZButter"; }
};

// Bird: a sine wave of 50 pixels around its starting height.
class TFBird : public TZEnemy {
 public:
  TFBird(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t BaseY;
  long double WavePhase = 0;

  void Move() override;
  const char* ClassName() const override { return "TFBird"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Penguin: walks along the ground and stands still for 50 steps after each landing.
class TPengi : public TZEnemy {
 public:
  TPengi(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t WalkVX;
  int32_t StopCount = 0;

  void Move() override;
  const char* ClassName() const override { return "TPengi"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Monkey: walks along the ground; a volcano fire sets it burning, and then it bounces and
// tumbles, paying 100 points for every bounce from the fourth on.
class TMonkey : public TZEnemy {
 public:
  TMonkey(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  bool Burning = false;
  int32_t Bounces = 0;
  int32_t SpinFrame = 0;

  void Move() override;
  const char* ClassName() const override { return "TMonkey"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Squid: drops to the ground and spouts a fountain of four bullets every 161 steps.
class TSquid : public TZEnemy {
 public:
  TSquid(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TSquid"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Vine segment of the stage 3 cage: descends, stays, withdraws. Cannot be shot.
class TTuru : public TEnemy {
 public:
  TTuru(int32_t X, int32_t Y);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TTuru"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Lance segment: descends, pauses, then strikes down. Cannot be shot.
class TLTuru : public TEnemy {
 public:
  TLTuru(int32_t X, int32_t Y);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TLTuru"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Insect of the cage: sinks unhurt for 150 steps, then flies off sideways and can be shot.
class TInsec : public TEnemy {
 public:
  TInsec(int32_t X, int32_t Y);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TInsec"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Hopping insect: hops toward the side of the hero it started on, every fourth hop high.
class TInsec2 : public TEnemy {
 public:
  TInsec2(int32_t X, int32_t Y);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TInsec2"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Cell: bounces off the map, rests for 10 steps now and then and sets off in a new diagonal;
// dies off at random while more than 100 enemies are about.
class TCell : public TZEnemy {
 public:
  TCell(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t Timer = 50;

  void Move() override;
  const char* ClassName() const override { return "TCell"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Seed of a burst tentacle: falls and becomes a small flower where it lands.
class TSeed : public TEnemy {
 public:
  TSeed(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  void Move() override;
  const char* ClassName() const override { return "TSeed"; }
};

// Small flower: blinks as a bud, rises, then hops about; shootable once it has risen.
class TMFlower : public TZEnemy {
 public:
  TMFlower(int32_t X, int32_t Y);

  int32_t Timer = 0;

  void Move() override;
  const char* ClassName() const override { return "TMFlower"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Fighter: bobs around a height 30 below where it entered.
class TFighter : public TZEnemy {
 public:
  TFighter(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t TargetY;

  void Move() override;
  const char* ClassName() const override { return "TFighter"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Tank: drives along the ground; stops when the hero is near one of its diagonals, faces the
// hero, fires one bullet and drives on toward the hero.
class TCar : public TZEnemy {
 public:
  TCar(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t StopCount = 0;

  void Move() override;
  const char* ClassName() const override { return "TCar"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Ringed enemy: open, it chases the hero and can be shot; closed (the hero within 50 pixels
// vertically) it stands and stops shots without damage.
class TDosei : public TZEnemy {
 public:
  TDosei(int32_t X, int32_t Y);

  void Move() override;
  const char* ClassName() const override { return "TDosei"; }
};

// The hero, its shots and its propeller.
#pragma once

#include "game/actors/SMove.h"

// The ordinary shot: flies straight, Damage 8, gone at the first wall or off the view.
class TNTama : public TTama {
 public:
  TNTama(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  void Move() override;
  const char* ClassName() const override { return "TNTama"; }
};

// The propeller: rides on the hero's head (spinning, it lifts the hero), or is thrown, homes on
// the nearest unguarded enemy and flies back when recalled. Exactly one exists (`Prop`); it never
// dies.
class TProp : public TTama {
 public:
  TProp(int32_t X, int32_t Y);

  bool Held = false;         // rides on the hero's head
  bool Spinning = false;     // held: lifts the hero; thrown: hurts enemies
  int32_t ReturnCount = 0;   // steps left of the flight back; 0 when not returning
  int32_t Lift = 0;          // lift ramp: the hero flies up at 5 - Lift
  TMove* Target = nullptr;   // the enemy the thrown propeller homes on; cleared when freed
  int32_t Chain = 1;         // multiplier of the next propeller kill in this throw

  void Move() override;
  // The propeller is permanent: nothing ends it, whatever damage it takes in one pass.
  void Die() override {}
  void SetSpin(bool On);
  void Throw();
  // Starts the ten-step flight back to the hero, unless one is already under way.
  void Recall();
  void Attach();
  // Target := the nearest enemy with GuardNone (earlier in the list on a tie), or none.
  void FindTarget();
  // The target is let go when the list frees it.
  void Forget(const TMove* actor) override {
    if (Target == actor) Target = nullptr;
  }
  const char* ClassName() const override { return "TProp"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The hero.
class TJiki : public TMove {
 public:
  TJiki(int32_t X, int32_t Y);

  int32_t WalkFrame = 0;   // frame toggle of walking, falling and low power
  int32_t FaceVX = 3;      // last horizontal speed that differed from ScrollVX
  int32_t ShotVY = 3;      // vertical speed of new shots (the flying speed)
  int32_t ShotWait = 12;   // steps since the last shot; a shot needs more than 7
  int32_t Power = 1000;    // propeller power, at most 2000, no lower bound
  int32_t DieCount = 0;    // 0 alive; 1 and up: steps into losing a life
  int32_t Invincible = 0;  // steps of invulnerability left
  int32_t TurnCount = 0;   // steps left showing the turn pattern
  bool OnGround = false;   // stood on solid map in the last step

  void Move() override;
  // Costs a life unless the hero is invulnerable, already losing one, or the game is over.
  void LoseLife();
  const char* ClassName() const override { return "TJiki"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // The parts of a step, in the order Move runs them.
  void Unstick();       // squeezed into the map: pushed out; the floor limit
  void ExtraLife();
  void Walk();
  void SpinAndFly();
  void Animate();
  void Land();          // ground contact
  void JumpKey();
  void Gravity();
  void Shoot();
  // The step while a life is being lost: the explosion, then the way back up.
  void LosingLifeStep();
};

// Score 0, StartRest lives, the power full: a new game or a continue.
void NewGame();

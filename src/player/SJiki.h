// The hero, its shots and its propeller.
#pragma once

#include "actors/SMove.h"

class TEnemy;

class TJiki : public TMove {
 public:
  TJiki(int32_t X, int32_t Y);

  int32_t WalkFrame = 0;
  int32_t FaceVX = 3;
  int32_t ShotVY = 3;
  int32_t ShotWait = 12;
  int32_t Power = 1000;
  int32_t DieCount = 0;
  int32_t Invincible = 0;
  int32_t TurnCount = 0;
  bool OnGround = false;

  const char* ClassName() const override { return "TJiki"; }
  void VisitFields(TFieldVisitor& v) const override;
};

class TProp : public TMove {
 public:
  TProp(int32_t X, int32_t Y);

  TMove* Target = nullptr;

  const char* ClassName() const override { return "TProp"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// Score 0, StartRest lives, the power full: a new game or a continue.
void NewGame();

// The enemy base, bullets, sparks and explosions, and the common enemies.
#pragma once

#include "actors/SMove.h"

class TEnemy : public TMove {
 public:
  using TMove::TMove;

  int32_t ScoreValue = 0;
  int32_t Guard = 0;

  const char* ClassName() const override { return "TEnemy"; }
  void VisitFields(TFieldVisitor& v) const override;
};

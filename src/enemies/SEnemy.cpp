/*
 * Hands an enemy's fields to a visitor by name, inherited ones first.
 */
#include "enemies/SEnemy.h"

void TEnemy::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("ScoreValue", ScoreValue);
  v.Int("Guard", Guard);
}

// The mid-boss base and the mid-bosses of the four stages.
#pragma once

#include "enemies/SEnemy.h"

class TMidBos : public TEnemy {
 public:
  using TEnemy::TEnemy;
  const char* ClassName() const override { return "TMidBos"; }
};

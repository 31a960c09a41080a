// The map generator and fader.
#pragma once

#include "actors/SMove.h"

// An actor created without pattern, speed or map collision; VisitFields reports its state after
// the base's.
class TMapFader : public TMove {
 public:
  TMapFader();

  bool FlattenStarted = false;
  int32_t RevealStep = -1;

  const char* ClassName() const override { return "TMapFader"; }
  void VisitFields(TFieldVisitor& v) const override;
};

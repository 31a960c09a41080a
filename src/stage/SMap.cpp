#include "stage/SMap.h"

// The generator and the reveal land with the stage units; until then the map stays as it is.
TMapFader::TMapFader() : TMove(0, 0, 0, 0, -1, false, false) { RevealStep = -1; }

void TMapFader::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Bool("FlattenStarted", FlattenStarted);
  v.Int("RevealStep", RevealStep);
}

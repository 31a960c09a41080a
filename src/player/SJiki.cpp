/*
 * Builds the hero and its propeller on TMove, names their state to a field visitor, and resets the
 * global game counters.
 */
#include "player/SJiki.h"

#include "shell/Globals.h"

// The hero's and the propeller's behaviour land with the player units; until then they stand.
TJiki::TJiki(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, PatJ, false, true) { AnimPhase = -1; }

void TJiki::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("WalkFrame", WalkFrame);
  v.Int("FaceVX", FaceVX);
  v.Int("ShotVY", ShotVY);
  v.Int("ShotWait", ShotWait);
  v.Int("Power", Power);
  v.Int("DieCount", DieCount);
  v.Int("Invincible", Invincible);
  v.Int("TurnCount", TurnCount);
  v.Bool("OnGround", OnGround);
}

TProp::TProp(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, PatJ + 2, false, false) {}

// Target starts null and is passed on unchecked, so a visitor's Ref must accept null.
void TProp::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Ref("Target", Target);
}

// Without a hero only the counters are reset; one built afterwards starts with Power 1000, not
// 2000.
void NewGame() {
  Score = 0;
  Rest = StartRest;
  NextExtend = FirstExtend;
  if (Jiki) Jiki->Power = 2000;
}

// The ending: the last boss's wreck ricochets around the screen, smashes the floor, lets the
// hero fall a long way onto new ground, explodes, and runs the staff roll cued by the ending
// music until the hero flies off and the title returns.
#pragma once

#include "actors/SMove.h"

// The wreck, which also runs the whole sequence.
class TDBoss : public TMove {
 public:
  TDBoss(int32_t X, int32_t Y);

  uint32_t EndStep;   // the phase, 0 ... 7
  int32_t EndTimer;   // wall hits, spin frame, delays, the cue timer
  int32_t NextRowY;   // the view height past which the next map row is written
  int32_t RowCount;   // map rows written during the fall
  int32_t LastHeroY = 0;
  uint8_t CueLetter = 0;  // the letter of the last staff-roll line shown

  void Move() override;
  const char* ClassName() const override { return "TDBoss"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  void Spark();
  void ShortSpark();
  void Ricochet();
  void Fall();
  void StaffRoll();
  void ShowLine(uint8_t cue);
};

// An invisible floor breaker: clears the map cells along its path for 80 steps.
class TFBreak : public TMove {
 public:
  TFBreak(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  void Move() override;
  const char* ClassName() const override { return "TFBreak"; }
};

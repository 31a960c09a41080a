// The ending: the last boss's wreck ricochets around the screen, smashes the floor, lets the
// hero fall a long way onto new ground, explodes, and runs the staff roll cued by the ending
// music until the hero flies off and the title returns.
#pragma once

#include "game/actors/SMove.h"

// The wreck, which also runs the whole sequence.
class TDBoss : public TMove {
 public:
  TDBoss(int32_t X, int32_t Y);

  // The phases, in order and never back. (The dump shows the number.)
  enum TEndStep : uint32_t {
    WreckFall = 0,   // the wreck falls and bounces on the floor
    Ricochet = 1,    // it ricochets off the view's edges
    LeftCrash = 2,   // it smashes the floor on the left
    HeroFall = 3,    // the right crash; the hero falls a long way onto new ground
    LastFlight = 4,  // the wreck's last flight, spinning, and its explosion
    Pause = 5,       // a pause before the ending music
    StaffRoll = 6,   // the staff roll, cued by the music
    Farewell = 7,    // the hero flies off; then the title
  };

  TEndStep EndStep;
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
  // One step in each phase.
  void WreckFallStep();
  void RicochetStep();
  void LeftCrashStep();
  void HeroFallStep();
  void LastFlightStep();
  void PauseStep();
  void StaffRollStep();
  void FarewellStep();
  void ShowLine(uint8_t cue);
};

// An invisible floor breaker: clears the map cells along its path for 80 steps.
class TFBreak : public TMove {
 public:
  TFBreak(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  void Move() override;
  const char* ClassName() const override { return "TFBreak"; }
};
